#pragma once
// What a browse-mode grid refresh shows: the files of the chosen entries or
// the deletion view, the buttons that fit it, the empty state, the
// selection status and whether short videos show as film strips.

#include <QList>
#include <QString>
#include <QVariant>

#include "engine/abfragen.h"
#include "engine/datensaetze.h"

class QListWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct RasterStand {
    bool papierkorb = false;  // the deletion view: every marked file of the kind
    QList<index::Datei> dateien;
    bool holen = false;       // "Zurückholen"
    bool verschieben = true;  // "Verschieben nach …"
    bool drehen = true;       // "↺" and "↻"
};

// The grid's content for the list's selection. With the deletion entry among
// the selected ones it first deselects every other entry while the list's
// signals stay live, so each deselection refreshes the grid once more.
// Without an entry, or with "Alle" among them, no month restriction.
RasterStand raster_stand(QListWidget& liste, index::Verbindung& con, const QString& art, const index::Filter& filter);

// The same for files already read: the deletion view's or the chosen months'.
RasterStand raster_stand_von(bool papierkorb, QList<index::Datei> dateien, const QString& art);

// Nothing is left to sort: an empty grid outside the deletion view, no
// filter chosen (`frisch` is a filter made just now), no unsorted file of the
// kind, and at least one source folder. Asks the catalogue only as far as the
// earlier conditions hold.
bool leer_zustand(int zeilen, bool papierkorb, const index::Filter& frisch, index::Verbindung& con, const QString& art);

// The text of the empty-state bar.
QString leer_hinweis();

// The total size of a selection: whole megabytes below 1000 MB, else
// gigabytes with two decimals; decimal units, "." in every language.
QString auswahl_groesse(qint64 bytes);

// The selection status: files in the grid, and the selected ones with their size.
QString auswahl_status(int zeilen, int gewaehlt, qint64 bytes);

// Film-strip rows instead of tiles: possible (outside the deletion view), on
// the video tab, with a length chosen in the length box (its item data).
bool streifen_gewollt(bool moeglich, const QString& art, const QVariant& dauer);

}  // namespace zv::app
