#pragma once
// The fine-sort folder list in the left list, its clicks and drops, and what
// the grid shows for the chosen entry, with the guard of large folders.

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "engine/abfragen.h"
#include "engine/datensaetze.h"
#include "engine/ordner_zahlen.h"

class QListWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct FeinAnschluss;
struct Schnitt;

// A folder counting more files than this, with sub-folders, is not loaded
// whole until "Alles hier" is clicked.
inline constexpr qint64 GROSSER_ORDNER = 5000;

// Rebuilds `monate` for the open folder `filter.ordner` (year and search of
// the filter narrow the counts) with the list's signals blocked, selects the
// entry of `fein_modus` (else "Alles hier") and returns the folder overview.
// Without a folder it does nothing and gives an empty overview.
index::OrdnerZahlen _fein_links(QListWidget& monate, index::Verbindung& con, const QString& art,
                                const index::Filter& filter, const QString& fein_modus, const Schnitt& schnitt);

// What the grid shows for the chosen entry.
enum class RasterInhalt {
    bleibt,  // a folder row or the up entry: opened by its click, the grid stays
    warten,  // no overview of the open folder yet: nothing is loaded
    korb,    // every marked file of the kind
    gross,   // large folder: empty grid and the count hint
    alle,    // every file below the open folder
    lose,    // only the loose ones
};
struct RasterWahl {
    RasterInhalt inhalt = RasterInhalt::alle;
    QString modus;        // the new fein_modus; empty for `bleibt`
    qint64 n = 0, m = 0;  // for `gross`: files and sub-folder entries
};
// `sel`: the UserRole data of the selected entries in Qt's order. `o`: the
// overview of the open folder, nothing until the list was built for it (the
// window drops it whenever it opens another folder, so a stale overview of
// a small folder never lets a large one be loaded).
RasterWahl fein_raster_wahl(const QVariantList& sel, const std::optional<index::OrdnerZahlen>& o, bool alle_gewollt);

struct FeinRaster {
    bool aendern = false;  // false: leave the grid and fein_modus as they are
    QString modus;
    QList<index::Datei> zeilen;
    std::optional<QString> hinweis;  // status text for a large folder
    bool holen = false;              // "Zurückholen" shown
    bool drehen = false;             // rotate buttons shown
};
// The grid of `_fein_raster` for the selection of `monate`; `filter` is the
// window's filter dict with the open folder.
FeinRaster _fein_raster(QListWidget& monate, index::Verbindung& con, const QString& art, const index::Filter& filter,
                        const std::optional<index::OrdnerZahlen>& o, bool alle_gewollt);

// A click on an entry: open a folder (also one level up), or load all files
// of a large folder once "Alles hier" is clicked.
struct LinksKlick {
    std::optional<QString> zeigen;  // _ordner_zeigen with this folder
    bool alle_laden = false;        // fein_alle_gewollt = true, then _fein_raster
};
LinksKlick _links_klick(bool fein, const QVariant& daten, const std::optional<QString>& offen, bool alle_gewollt);

// A drop on an entry with data `d`: the deletion entry marks the grid's
// selection, a folder row or "Alles hier" sorts it there; then the view is
// refreshed. Refused silently while a sort run moves files.
void _links_abgelegt(const FeinAnschluss& a, const QVariant& d);

// Sets or clears the done mark of `pfad` and refreshes the view.
void _fertig(const FeinAnschluss& a, const QString& pfad, bool an);

}  // namespace zv::app
