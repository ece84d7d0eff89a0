/*
 * Puts together the right-click menus of fine sorting as a list that pairs each action with the
 * function to run for it. The filling functions only decide which entries apply; the two showing
 * functions find the clicked row or the selection, have the menu filled and pass both to
 * menue_ausfuehren. The entries capture a copy of the FeinAnschluss but only a pointer to the cut,
 * so the window's Schnitt must outlive the menu. Cutting, pasting and cancelling go to the
 * functions working on Schnitt, which refresh the view themselves.
 */
#include "app/fine/menue.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>

#include "app/fine/anschluss.h"
#include "app/fine/eintrag.h"
#include "app/fine/liste.h"
#include "app/fine/schnitt.h"
#include "app/shell/klartext.h"
#include "app/target/ordner_aktionen.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

// The menu owns the action and the list holds only its pointer, so the list must not be used after
// the menu is gone.
void eintrag(QList<MenueEintrag>& liste, QMenu& menue, const QString& text, std::function<void()> tun) {
    liste.append(MenueEintrag{menue.addAction(text), std::move(tun)});
}

// A separator is listed too, with an empty function, so the list keeps the same order as the menu.
void trenner(QList<MenueEintrag>& liste, QMenu& menue) { liste.append(MenueEintrag{menue.addSeparator(), {}}); }

QString einfuegen_text(const Schnitt& s) {
    return t(QStringLiteral("📋 {was} hier einfügen"), {{QStringLiteral("was"), ohne_kuerzel(_schnitt_text(s))}});
}

// Paste into the folder `ziel` (nothing: the open folder, read when chosen), then cancel.
void einfuegen_eintraege(QList<MenueEintrag>& liste, QMenu& menue, const FeinAnschluss& a, Schnitt* s,
                         const std::optional<QString>& ziel) {
    // The label is fixed when the menu is filled, but without `ziel` the target is looked up only
    // when the entry is chosen. If no folder is open by then, nothing is pasted and the cut stays.
    eintrag(liste, menue, einfuegen_text(*s), [a, s, ziel] {
        const std::optional<QString> wohin = ziel ? ziel : a.offen ? a.offen() : std::nullopt;
        if (wohin) _einfuegen(*s, a, *wohin);
    });
    eintrag(liste, menue, t(QStringLiteral("Ausschneiden abbrechen")), [a, s] { _ausschneiden_abbrechen(*s, a); });
}

// The view follows a folder operation; one the guard refused changed nothing.
void neu_wenn(const FeinAnschluss& a, bool gelaufen) {
    if (gelaufen && a.filter_neu) a.filter_neu();
}

}  // namespace

// The clicked row's kind decides: "Alles hier" offers only paste and cancel, and only while
// something is cut; a folder row gets the full menu; the up, loose and deletion rows get none.
// Outside the mode `daten` is not looked at.
QList<MenueEintrag> _links_menue_fuellen(QMenu& menue, const FeinAnschluss& a, Schnitt& s_, bool fein,
                                         const QVariant& daten, bool fertig) {
    menue.setStyleSheet(menue_stil());
    QList<MenueEintrag> liste;
    const std::optional<FeinEintrag> e = fein ? fein_eintrag(daten) : std::nullopt;
    if (!e) return liste;
    // The lambdas capture this pointer by value. Capturing `s_` by value would copy the Schnitt,
    // and a cut or paste would then change only that copy.
    Schnitt* s = &s_;
    if (e->art == ART_ALLE) {
        if (s->aktiv()) einfuegen_eintraege(liste, menue, a, s, std::nullopt);
        return liste;
    }
    if (e->art != ART_ORDNER) return liste;
    // Taken as a copy for the lambdas, because `e` ends with this function while the entries run
    // later.
    const QString pfad = e->pfad;
    // Folded, with no other normalising: the row's path and the cut one are both row data.
    const bool eigener = s->ist_ordner(pfad);
    // Cut files may be pasted into whichever folder row was clicked, but a cut folder not into
    // itself. With folder A cut, row B offers paste and cancel while row A shows neither.
    if ((s->bilder_schnitt && !s->bilder_schnitt->isEmpty()) ||
        (s->ausgeschnitten && !s->ausgeschnitten->isEmpty() && !eigener)) {
        einfuegen_eintraege(liste, menue, a, s, pfad);
        trenner(liste, menue);
    }
    eintrag(liste, menue, t(QStringLiteral("Öffnen")), [a, pfad] {
        if (a.dienste.ordner_zeigen) a.dienste.ordner_zeigen(pfad);
    });
    eintrag(liste, menue, t(QStringLiteral("✂ Ausschneiden")), [a, s, pfad] { _ausschneiden(*s, a, pfad); });
    // `fertig` is the state when the menu was filled, so just the one entry that changes it is
    // offered.
    if (fertig)
        eintrag(liste, menue, t(QStringLiteral("○ Markierung „fertig“ entfernen")),
                [a, pfad] { _fertig(a, pfad, false); });
    else
        eintrag(liste, menue, t(QStringLiteral("✓ Als fertig markieren")), [a, pfad] { _fertig(a, pfad, true); });
    // doppelte_zeigen takes no folder, so the clicked one is opened first; the other way round the
    // search would be asked for while another folder may be open.
    eintrag(liste, menue, t(QStringLiteral("🔎 Doppelte in diesem Ordner")), [a, pfad] {
        if (a.dienste.ordner_zeigen) a.dienste.ordner_zeigen(pfad);
        if (a.doppelte_zeigen) a.doppelte_zeigen();
    });
    eintrag(liste, menue, t(QStringLiteral("Unterordner anlegen …")), [a, pfad] {
        if (!a.baum) return;
        _neuer_ordner(a.dienste.fenster, *a.dienste.con, *a.baum, pfad);
        if (a.filter_neu) a.filter_neu();
    });
    // Renaming and deleting report whether they ran, and neu_wenn refreshes only then; creating a
    // sub-folder above refreshes in either case.
    eintrag(liste, menue, t(QStringLiteral("Umbenennen …")),
            [a, pfad] { neu_wenn(a, _ordner_umbenennen(a.dienste, pfad)); });
    eintrag(liste, menue, t(QStringLiteral("Löschen (nur wenn leer)")),
            [a, pfad] { neu_wenn(a, _ordner_loeschen(a.dienste, pfad)); });
    trenner(liste, menue);
    eintrag(liste, menue, t(QStringLiteral("Im Dateimanager öffnen")), [pfad] { platform::gui::ordner_oeffnen(pfad); });
    return liste;
}

QList<MenueEintrag> _raster_menue_fuellen(QMenu& menue, const FeinAnschluss& a, Schnitt& s_, bool fein,
                                          const QString& fein_modus, const QList<index::Datei>& aus) {
    menue.setStyleSheet(menue_stil());
    QList<MenueEintrag> liste;
    if (!fein || fein_modus == ART_KORB) return liste;
    Schnitt* s = &s_;
    if (!aus.isEmpty()) {
        const QString text = aus.size() == 1
                                 ? t(QStringLiteral("✂ 1 Bild ausschneiden"))
                                 : t(QStringLiteral("✂ {n} Bilder ausschneiden"), {{QStringLiteral("n"), aus.size()}});
        // The records are copied into the entry, so it cuts what was selected when the menu was
        // filled, even if the selection changes afterwards.
        eintrag(liste, menue, text, [a, s, aus] { _bilder_ausschneiden(*s, a, aus); });
    }
    // Paste is offered without a selection as well, since its target is the open folder and not a
    // tile.
    if (s->aktiv()) einfuegen_eintraege(liste, menue, a, s, std::nullopt);
    return liste;
}

void links_menue_zeigen(const FeinAnschluss& a, Schnitt& s, bool fein, const QPoint& pos) {
    // A click below the last row finds no item; the invalid QVariant passed on then leads to an
    // empty list.
    const QListWidgetItem* it = a.monate->itemAt(pos);
    // Lives on the stack although it has a parent: the menu and its actions are gone when this
    // function returns, and `liste` goes just before them.
    QMenu menue(a.dienste.fenster);
    const QList<MenueEintrag> liste = _links_menue_fuellen(menue, a, s, fein, it ? it->data(Qt::UserRole) : QVariant(),
                                                           it && it->data(ROLLE_FERTIG).toBool());
    // `pos` counts from the viewport, so the viewport has to map it; mapping through the list
    // widget would shift the menu by the frame.
    menue_ausfuehren(menue, liste, a.monate->viewport()->mapToGlobal(pos));
}

void raster_menue_zeigen(const FeinAnschluss& a, Schnitt& s, bool fein, const QString& fein_modus, const QPoint& pos) {
    // Tested here as well as in the filling function, so the selection is not even collected when
    // no menu can come up.
    if (!fein || fein_modus == ART_KORB) return;
    QMenu menue(a.dienste.fenster);
    const QList<MenueEintrag> liste =
        _raster_menue_fuellen(menue, a, s, fein, fein_modus, a.auswahl ? a.auswahl() : QList<index::Datei>());
    menue_ausfuehren(menue, liste, a.raster->viewport()->mapToGlobal(pos));
}

}  // namespace zv::app
