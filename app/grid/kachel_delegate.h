#pragma once
// The painter of the photo grid: a tile per file (card, picture, badges, date
// line with its source tag, name, check mark), or in film-strip mode one wide
// row per short video. It paints everything itself; Qt's own item painting
// (selection highlight, focus frame) never shows.
//
// The grid's display state lives here; whoever changes a member replaces it
// whole and repaints the grid's viewport.

#include <QFont>
#include <QHash>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

#include "engine/datensaetze.h"

namespace zv::app {

class ThumbCache;
class Vorarbeit;

// The capture date in the active language, with the time unless it is 00:00; "?" without one.
QString _datum_text(const index::Datei& z);

// The painting steps, each on its own so tests can reach it. Rectangles are
// QRect's: right() is left + width - 1.
namespace kachel {

// The card of a tile or a row: `r` rounded, accent border when selected.
void karte(QPainter& p, const QRect& r, bool gewaehlt);
// The tile's picture field inside card `r`.
QRect bildfeld(const QRect& r);
// `pm` scaled into `feld` keeping its aspect and centred (enlarged too).
QRect bild_ziel(const QSize& pm, const QRect& feld);
// The picture, or "…" while it is being made and "kein Bild" when it failed.
void bild(QPainter& p, const QRect& feld, const std::optional<QPixmap>& pm);
// "▶ m:ss" for a video with a duration; empty otherwise (no badge).
QString dauer_text(const index::Datei& z);
void dauer(QPainter& p, const QRect& feld, const QString& text, const QFont& klein);
// The copies badge's text for a copies-map value; empty for none.
QString kopien_text(const std::optional<QString>& wert);
void kopien(QPainter& p, const QRect& feld, const QString& text, const QFont& klein);
// Date line, date-source tag and file name below the picture field.
void texte(QPainter& p, const QRect& r, const QRect& feld, const index::Datei& z, const QFont& klein,
           const QFont& normal);
// The check circle with its tick, in the 22 x 22 square at `c`.
void haken(QPainter& p, const QRect& c);

// Film-strip rows: the header line of a row.
QString streifen_kopf(const index::Datei& z);
// The strip scaled into `feld` keeping its aspect, at the field's top left.
QRect streifen_ziel(const QSize& sp, const QRect& feld);

}  // namespace kachel

class KachelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KachelDelegate(ThumbCache* cache);

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;
    void _streifen_malen(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const;

    ThumbCache* const cache;
    const QFont klein;
    const QFont normal;
    QHash<qint64, QString> kopien;  // file id -> "sortiert" or "doppelt"
    bool streifen = false;
    ThumbCache* streifen_cache = nullptr;
    QMap<qint64, qint64> foto_dabei;  // video id -> photos taken meanwhile
    int breite = 800;                 // width of a film-strip row
    QSet<qint64> geschnitten;         // ids of cut files, drawn faded
    Vorarbeit* vorarbeit = nullptr;   // told of every painted tile
};

}  // namespace zv::app
