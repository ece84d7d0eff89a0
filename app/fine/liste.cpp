/*
 * Fills the left list with the rows of the open folder and translates a selection, click or drop
 * on a row into an action. A row carries its kind as UserRole data, and the other functions read
 * it back through fein_eintrag and branch on it. The counts returned by _fein_links are later
 * handed to fein_raster_wahl, which uses them to hold back large folders, so the list has to be
 * built before the grid can load. fein_raster_wahl only decides; _fein_raster reads the selection
 * and fetches the files. _links_klick likewise only returns what to do, while _links_abgelegt and
 * _fertig act at once and then refresh.
 */
#include "app/fine/liste.h"

#include <QColor>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/fine/anschluss.h"
#include "app/fine/eintrag.h"
#include "app/fine/schnitt.h"
#include "app/shell/farben.h"
#include "engine/einstellungen.h"
#include "engine/fertig.h"
#include "engine/marken.h"
#include "engine/monatsordner.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

// The list takes ownership of the new item through addItem; the returned pointer is valid until
// the list is cleared.
QListWidgetItem* eintrag(QListWidget& liste, const QString& text, const QVariant& daten,
                         const std::optional<qint64>& n = std::nullopt, const QString& farbe = {},
                         bool fertig = false) {
    auto* it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, daten);
    // A row without a count stores an empty string, which keeps it apart from a row whose count is
    // 0.
    it->setData(ROLLE_ANZAHL, n ? QVariant(*n) : QVariant(QString()));
    it->setData(ROLLE_FERTIG, fertig);
    // Screen readers get what the row shows: its text and its count.
    it->setData(Qt::AccessibleTextRole, n ? text + QStringLiteral("  ") + QString::number(*n) : text);
    if (fertig) it->setToolTip(t(QStringLiteral("Als fertig markiert – Rechtsklick, um die Markierung zu entfernen")));
    if (!farbe.isEmpty()) it->setForeground(QColor(farbe));
    liste.addItem(it);
    return it;
}

// Data that is no kind gives an empty string, which matches none of the ART_ constants.
QString art_von(const QVariant& d) {
    const std::optional<FeinEintrag> e = fein_eintrag(d);
    return e ? e->art : QString();
}

}  // namespace

index::OrdnerZahlen _fein_links(QListWidget& monate, index::Verbindung& con, const QString& art,
                                const index::Filter& filter, const QString& fein_modus, const Schnitt& schnitt) {
    if (!filter.ordner || filter.ordner->isEmpty()) return {};
    const QString ordner = *filter.ordner;
    // A search of blanks only counts as no search; otherwise it is trimmed before it narrows the
    // counts.
    std::optional<QString> suche;
    if (filter.suche && !filter.suche->trimmed().isEmpty()) suche = filter.suche->trimmed();
    index::OrdnerZahlen o = index::ordner_zahlen(con, art, ordner, filter.jahr, suche);

    // Blocks until the function returns, so neither clear() nor the selection at the end reports a
    // half-built list. The caller gets no signal for the new selection and has to update the grid
    // itself.
    const QSignalBlocker still(monate);
    monate.clear();
    // The target root gets no up entry, so the list offers no way to climb above it.
    if (!pfad::gleich(ordner, index::ziel_wurzel(con)))
        eintrag(monate, t(QStringLiteral("‹ eine Ebene hoch")), fein_daten(ART_HOCH), std::nullopt, MUT);
    eintrag(monate, t(QStringLiteral("Alles hier")), fein_daten(ART_ALLE), o.gesamt);
    // Without sub-folders this row would only repeat "Alles hier", and without loose files it
    // would be empty.
    if (o.lose != 0 && !o.unter.isEmpty())
        eintrag(monate, t(QStringLiteral("Nur lose Bilder hier")), fein_daten(ART_LOSE), o.lose);
    for (const index::UnterOrdner& u : o.unter) {
        // Only the shown text becomes a month name; the item data below keeps the real path.
        const QString name = index::ist_monatsordner(u.name) ? sprache::monat(u.name) : u.name;
        const bool cut = schnitt.ist_ordner(u.pfad);
        const QString text = (cut ? QStringLiteral("✂ ") : QStringLiteral("📁 ")) + name;
        eintrag(monate, text, fein_daten(ART_ORDNER, u.pfad), u.anzahl, cut || u.fertig ? MUT : QString(), u.fertig);
    }
    // This count covers the marked files of the whole kind `art`; the open folder, year and search
    // do not narrow it.
    eintrag(monate, t(QStringLiteral("🗑 Zum Löschen")), fein_daten(ART_KORB), index::vorgemerkt(con, art).size(),
            RED);

    // A folder row is never the remembered kind: fein_modus holds "alle", "lose" or "korb".
    const auto erste = [&](const QString& art) -> QListWidgetItem* {
        for (int r = 0; r < monate.count(); ++r)
            if (art_von(monate.item(r)->data(Qt::UserRole)) == art) return monate.item(r);
        return nullptr;
    };
    // Without this test "ordner" would select whichever folder row comes first. A remembered
    // "lose" finds no row in a folder without loose files and falls back to "Alles hier", a row
    // added above without condition, so the second search cannot return null.
    QListWidgetItem* gewaehlt = fein_modus == ART_ORDNER ? nullptr : erste(fein_modus);
    (gewaehlt ? gewaehlt : erste(ART_ALLE))->setSelected(true);
    return o;
}

// The order of the tests matters: the deletion view needs no overview and is settled before the
// wait for one, and the loose files are chosen before the size guard. With 5001 files, 3
// sub-folders and alle_gewollt false the result is `gross` with n = 5001 and m = 3; exactly 5000
// files, or 5001 without sub-folders, are loaded.
RasterWahl fein_raster_wahl(const QVariantList& sel, const std::optional<index::OrdnerZahlen>& o, bool alle_gewollt) {
    // Only the first selected entry decides; an empty selection is treated as "Alles hier".
    const std::optional<FeinEintrag> erster = sel.isEmpty() ? std::nullopt : fein_eintrag(sel.first());
    const QString art = erster ? erster->art : ART_ALLE;
    if (art == ART_ORDNER || art == ART_HOCH) return {RasterInhalt::bleibt, {}};
    RasterWahl w{RasterInhalt::alle, art};
    if (art == ART_KORB) {
        w.inhalt = RasterInhalt::korb;
    } else if (!o) {
        w.inhalt = RasterInhalt::warten;
    } else if (art == ART_LOSE) {
        w.inhalt = RasterInhalt::lose;
    } else if (o->gesamt > GROSSER_ORDNER && !o->unter.isEmpty() && !alle_gewollt) {
        w.inhalt = RasterInhalt::gross;
        w.n = o->gesamt;
        w.m = o->unter.size();
    }
    return w;
}

FeinRaster _fein_raster(QListWidget& monate, index::Verbindung& con, const QString& art, const index::Filter& filter,
                        const std::optional<index::OrdnerZahlen>& o, bool alle_gewollt) {
    QVariantList sel;
    for (const QListWidgetItem* it : monate.selectedItems()) sel.append(it->data(Qt::UserRole));
    const RasterWahl w = fein_raster_wahl(sel, o, alle_gewollt);
    FeinRaster r;
    if (w.inhalt == RasterInhalt::bleibt) return r;
    // From here on the grid is replaced. For `warten` and `gross` zeilen stays empty, so the old
    // tiles go away.
    r.aendern = true;
    r.modus = w.modus;
    switch (w.inhalt) {
        case RasterInhalt::korb: r.zeilen = index::vorgemerkt(con, art); break;
        case RasterInhalt::gross:
            r.hinweis = t(QStringLiteral("{n} Bilder in {m} Ordnern – links einen Ordner wählen (oder „Alles hier“ "
                                         "anklicken, dann kommen alle auf einmal)"),
                          {{QStringLiteral("n"), w.n}, {QStringLiteral("m"), w.m}});
            break;
        case RasterInhalt::alle:
        case RasterInhalt::lose:
            r.zeilen = index::dateien(con, art, std::nullopt, filter, w.inhalt == RasterInhalt::lose);
            break;
        default: break;
    }
    // Both flags follow the kind of entry, not the files found: an empty deletion view still has
    // holen set, and rotating is for pictures outside that view.
    r.holen = w.modus == ART_KORB;
    r.drehen = w.modus != ART_KORB && art == index::ART_BILD;
    return r;
}

// An empty result means the click has nothing more to do, as for "lose", "korb" or a row outside
// the mode.
LinksKlick _links_klick(bool fein, const QVariant& daten, const std::optional<QString>& offen, bool alle_gewollt) {
    const std::optional<FeinEintrag> e = fein_eintrag(daten);
    if (!fein || !e) return {};
    if (e->art == ART_ORDNER) return {e->pfad};
    // The up row stores no path, so the parent is derived from the folder open now.
    if (e->art == ART_HOCH && offen) return {pfad::eltern(pfad::normalisieren(*offen))};
    // Once alle_gewollt is set, a further click asks for no second load.
    if (e->art == ART_ALLE && !alle_gewollt) return {std::nullopt, true};
    return {};
}

// a.dienste.erlaubt has to be set, as it is called without a test; the other callbacks may be
// missing. Drops on the up entry and on the loose files are ignored.
void _links_abgelegt(const FeinAnschluss& a, const QVariant& d) {
    const std::optional<FeinEintrag> e = fein_eintrag(d);
    if (!e || !a.dienste.erlaubt()) return;
    if (e->art == ART_KORB) {
        if (a.dienste.vormerken) a.dienste.vormerken();
    } else if (e->art == ART_ORDNER || e->art == ART_ALLE) {
        // "Alles hier" carries no path either, so its target is the open folder at the moment of
        // the drop.
        const std::optional<QString> ziel = e->art == ART_ORDNER ? std::optional(e->pfad)
                                            : a.offen            ? a.offen()
                                                                 : std::nullopt;
        // Leaves without a refresh, since nothing was sorted.
        if (!ziel || !a.dienste.einsortieren) return;
        a.dienste.einsortieren(*ziel, std::nullopt);
    } else {
        return;
    }
    if (a.filter_neu) a.filter_neu();
}

void _fertig(const FeinAnschluss& a, const QString& pfad, bool an) {
    index::fertig_setzen(*a.dienste.con, pfad, an);
    if (a.filter_neu) a.filter_neu();
}

}  // namespace zv::app
