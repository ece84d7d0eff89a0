/*
 * Builds the target tree's context menu as a list that pairs each menu action with the function to
 * run for it, then shows the menu and runs the function of the chosen action. Filling and running
 * are separate steps: the list is complete before the menu opens, and nothing in it runs until the
 * menu has returned a choice. The work itself is done by the folder actions, the window's
 * callbacks and the desktop.
 */
#include "app/target/baum_menue.h"

#include <QMenu>

#include "app/shell/farben.h"
#include "app/target/anschluss.h"
#include "app/target/ordner_aktionen.h"
#include "app/target/ziel_baum.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

void eintrag(QList<MenueEintrag>& liste, QMenu& menue, const QString& text, std::function<void()> tun) {
    liste.append(MenueEintrag{menue.addAction(text), std::move(tun)});
}

}  // namespace

QString menue_stil() {
    return QStringLiteral("QMenu { background: ") + CARD + QStringLiteral("; border: 1px solid ") + LINE +
           QStringLiteral("; }QMenu::item { padding: 6px 18px; } QMenu::item:selected { background: ") + LINE +
           QStringLiteral("; }");
}

QList<MenueEintrag> _baum_menue_fuellen(QMenu& menue, const ZielAnschluss& a, ZielBaum& baum, const QPoint& pos) {
    menue.setStyleSheet(menue_stil());
    QList<MenueEintrag> liste;
    // The entries run after this function has returned, so they capture the services by value. The
    // tree is captured through a pointer, because [=] on the reference would try to copy the
    // widget.
    const FensterDienste d = a.dienste;
    QWidget* fenster = d.fenster;
    index::Verbindung* con = d.con;
    ZielBaum* b = &baum;
    const QModelIndex idx = baum.indexAt(pos);
    if (!idx.isValid()) {
        eintrag(liste, menue, t(QStringLiteral("Neues Thema …")), [=] { _neuer_ordner(fenster, *con, *b); });
        return liste;
    }
    // Kept as text, not as an index: a QModelIndex is only good for the moment, while the path
    // still names the folder when the entry runs.
    const QString pfad = pfad::normalisieren(*baum.pfad(idx));
    baum.setCurrentIndex(idx);
    eintrag(liste, menue, t(QStringLiteral("Hier anzeigen (feinsortieren)")), [=] {
        if (d.ordner_zeigen) d.ordner_zeigen(pfad);
    });
    eintrag(liste, menue, t(QStringLiteral("Unterordner anlegen …")), [=] { _neuer_ordner(fenster, *con, *b, pfad); });
    eintrag(liste, menue, t(QStringLiteral("Umbenennen …")), [=] { _ordner_umbenennen(d, pfad, b); });
    eintrag(liste, menue, t(QStringLiteral("Löschen (nur wenn leer)")), [=] { _ordner_loeschen(d, pfad); });
    // The empty function keeps the separator from ever being run.
    liste.append(MenueEintrag{menue.addSeparator(), {}});
    eintrag(liste, menue, t(QStringLiteral("Im Dateimanager öffnen")), [=] { platform::gui::ordner_oeffnen(pfad); });
    return liste;
}

void _baum_menue(const ZielAnschluss& a, ZielBaum& baum, const QPoint& pos) {
    QMenu menue(a.dienste.fenster);
    const QList<MenueEintrag> liste = _baum_menue_fuellen(menue, a, baum, pos);
    menue_ausfuehren(menue, liste, baum.viewport()->mapToGlobal(pos));
}

void menue_ausfuehren(QMenu& menue, const QList<MenueEintrag>& liste, const QPoint& global) {
    if (liste.isEmpty()) return;
    // Blocks until the menu closes; a dismissed menu gives null.
    QAction* gewaehlt = menue.exec(global);
    if (!gewaehlt) return;
    for (const MenueEintrag& e : liste)
        if (e.aktion == gewaehlt && e.tun) {
            e.tun();
            return;
        }
}

}  // namespace zv::app
