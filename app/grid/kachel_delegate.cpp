/*
 * Draws a grid item as a tile or as a wide film-strip row, from the record the model hands out
 * under Qt::UserRole and from the delegate's members looked up by record id. paint applies the
 * fading and picks the mode; the free functions in kachel work out rectangles and texts and draw
 * single parts. Painting also drives loading: a holen that finds nothing queues the record, and a
 * placeholder or blank field stands in until a later repaint. The drawing helpers leave pen, brush
 * and font changed, so paint and _streifen_malen bracket them with save and restore.
 */
#include "app/grid/kachel_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/grid/thumb_cache.h"
#include "app/grid/vorarbeit.h"
#include "app/shell/farben.h"
#include "app/shell/konstanten.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

namespace {

const QColor AUF_AKZENT(QStringLiteral("#1a1a1a"));  // text and marks on an accent fill
const QColor BADGE_GRUND(0, 0, 0, 170);

constexpr int STREIFEN_HOEHE = 152;
constexpr int STREIFEN_MIN_BREITE = 600;
constexpr double GESCHNITTEN_DECKKRAFT = 0.4;

index::Datei datei_von(const QModelIndex& idx) { return idx.data(Qt::UserRole).value<index::Datei>(); }

QFont schrift(int punkte) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(punkte);
    return f;
}

// Draws with the painter's current font, so callers set it first.
void abzeichen(QPainter& p, const QRect& box, const QBrush& grund, int radius, const QColor& schrift_farbe,
               const QString& text) {
    p.setPen(Qt::NoPen);
    p.setBrush(grund);
    p.drawRoundedRect(box, radius, radius);
    p.setPen(schrift_farbe);
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QString _datum_text(const index::Datei& z) { return sprache::datum(z.taken_at); }

namespace kachel {

void karte(QPainter& p, const QRect& r, bool gewaehlt) {
    p.setPen(gewaehlt ? QPen(QColor(ACC), 2) : QPen(QColor(LINE), 1));
    p.setBrush(QColor(CARD));
    p.drawRoundedRect(r, 8, 8);
}

// The height is fixed and only the width follows the card: one 200 wide gets a field 188 wide.
QRect bildfeld(const QRect& r) { return {r.left() + 6, r.top() + 6, r.width() - 12, THUMB}; }

QRect bild_ziel(const QSize& pm, const QRect& feld) {
    // A 400 x 200 picture in a 180 x 180 field becomes 180 x 90, with the spare height split above
    // and below.
    QRect ziel(QPoint(0, 0), pm.scaled(feld.size(), Qt::KeepAspectRatio));
    ziel.moveCenter(feld.center());
    return ziel;
}

void bild(QPainter& p, const QRect& feld, const std::optional<QPixmap>& pm) {
    if (pm && !pm->isNull()) {
        p.drawPixmap(bild_ziel(pm->size(), feld), *pm);
        return;
    }
    p.setPen(QColor(MUT));
    p.drawText(feld, Qt::AlignCenter, pm ? t(QStringLiteral("kein Bild")) : QStringLiteral("…"));
}

QString dauer_text(const index::Datei& z) {
    if (z.kind != index::ART_VIDEO || !z.duration || *z.duration == 0) return {};
    // Whole seconds, cut and not rounded: 65.9 gives "1:05". Minutes run on past the hour, so 3725
    // gives "62:05".
    const auto d = static_cast<qint64>(std::trunc(*z.duration));
    return QStringLiteral("▶ %1:%2").arg(d / 60).arg(d % 60, 2, 10, QLatin1Char('0'));
}

void dauer(QPainter& p, const QRect& feld, const QString& text, const QFont& klein) {
    p.setFont(klein);
    abzeichen(p, QRect(feld.right() - 62, feld.bottom() - 22, 58, 18), BADGE_GRUND, 4, QColor(TXT), text);
}

QString kopien_text(const std::optional<QString>& wert) {
    if (!wert || wert->isEmpty()) return {};
    // Any value other than "sortiert" that is not empty reads as a duplicate.
    return *wert == QLatin1String("sortiert") ? t(QStringLiteral("schon einsortiert")) : t(QStringLiteral("doppelt"));
}

void kopien(QPainter& p, const QRect& feld, const QString& text, const QFont& klein) {
    p.setFont(klein);
    // Measured in the font set just above, plus 7 px on either side; the radius of 9 is half the
    // height, which makes the ends round.
    const int w = QFontMetrics(klein).horizontalAdvance(text) + 14;
    abzeichen(p, QRect(feld.right() - w - 2, feld.top() + 2, w, 18), QColor(ACC), 9, AUF_AKZENT, text);
}

void texte(QPainter& p, const QRect& r, const QRect& feld, const index::Datei& z, const QFont& klein,
           const QFont& normal) {
    const int y = feld.bottom() + 6;
    p.setFont(normal);
    p.setPen(QColor(TXT));
    p.drawText(QRect(r.left() + 8, y, r.width() - 70, 18), Qt::AlignLeft | Qt::AlignVCenter, _datum_text(z));

    // A record without any date source carries no tag.
    const QString q = z.date_source.value_or(QString());
    p.setFont(klein);
    // A source missing from the tables is still shown: muted, with its own key as the text.
    p.setPen(QColor(QUELLE_FARBE.value(q, MUT)));
    const QString tag = q.isEmpty() ? QString() : t(QUELLE_TEXT.value(q, q));
    p.drawText(QRect(r.right() - 66, y, 58, 18), Qt::AlignRight | Qt::AlignVCenter, tag);

    p.setPen(QColor(MUT));
    // Measures with the small font set for the tag, the one the name is drawn in. Eliding in the
    // middle keeps the file extension readable.
    const QString name = p.fontMetrics().elidedText(pfad::basisname(z.path), Qt::ElideMiddle, r.width() - 16);
    p.drawText(QRect(r.left() + 8, y + 18, r.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter, name);
}

void haken(QPainter& p, const QRect& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ACC));
    p.drawEllipse(c);
    p.setPen(QPen(AUF_AKZENT, 2.4));
    // The tick's three points are fixed offsets for a 22 px circle; they do not scale with `c`.
    const QPoint knick(c.left() + 10, c.top() + 15);
    p.drawLine(QPoint(c.left() + 6, c.top() + 11), knick);
    p.drawLine(knick, QPoint(c.left() + 16, c.top() + 7));
}

QString streifen_kopf(const index::Datei& z) {
    // A missing duration prints as "0.0 s", so the header keeps its three parts.
    const double d = z.duration.value_or(0.0);
    // 'f' formats with "." whatever the locale.
    return _datum_text(z) + QStringLiteral("   ·   ▶ ") + QString::number(d, 'f', 1) + QStringLiteral(" s   ·   ") +
           pfad::basisname(z.path);
}

QRect streifen_ziel(const QSize& sp, const QRect& feld) {
    return {feld.topLeft(), sp.scaled(feld.size(), Qt::KeepAspectRatio)};
}

}  // namespace kachel

// Without a parent no QObject deletes the delegate, so its creator has to. `cache` is not owned
// and may be null; painting then shows no pictures.
KachelDelegate::KachelDelegate(ThumbCache* cache)
    : QStyledItemDelegate(nullptr), cache(cache), klein(schrift(8)), normal(schrift(9)) {}

QSize KachelDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The index is ignored, so items share one size. A `breite` of 450 still gives a row 600 wide.
    return streifen ? QSize(std::max(STREIFEN_MIN_BREITE, breite), STREIFEN_HOEHE) : KACHEL;
}

void KachelDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const {
    const index::Datei z = datei_von(idx);
    // Reported before the mode is chosen, so strip rows count as painted too.
    if (vorarbeit) vorarbeit->gemalt(idx);
    p->save();
    // Holds for everything drawn until restore; the save inside _streifen_malen copies it, so a
    // cut row fades as well.
    if (geschnitten.contains(z.id)) p->setOpacity(GESCHNITTEN_DECKKRAFT);
    if (streifen) {
        _streifen_malen(p, opt, idx);
        p->restore();
        return;
    }
    const QRect r = opt.rect.adjusted(4, 4, -4, -4);
    const bool gewaehlt = opt.state & QStyle::State_Selected;
    p->setRenderHint(QPainter::Antialiasing);
    kachel::karte(*p, r, gewaehlt);

    const QRect feld = kachel::bildfeld(r);
    kachel::bild(*p, feld, cache ? cache->holen(z) : std::nullopt);
    if (const QString d = kachel::dauer_text(z); !d.isEmpty()) kachel::dauer(*p, feld, d, klein);
    // An id missing from the map becomes nullopt, which yields an empty text and so no badge.
    const auto k = kopien.constFind(z.id);
    if (const QString text = kachel::kopien_text(k == kopien.cend() ? std::nullopt : std::optional(*k));
        !text.isEmpty())
        kachel::kopien(*p, feld, text, klein);
    kachel::texte(*p, r, feld, z, klein, normal);
    // Drawn after the picture, because the circle lies over the field's top left corner.
    if (gewaehlt) kachel::haken(*p, QRect(r.left() + 10, r.top() + 10, 22, 22));
    p->restore();
}

void KachelDelegate::_streifen_malen(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const {
    const index::Datei z = datei_von(idx);
    const QRect r = opt.rect.adjusted(4, 4, -4, -4);
    const bool gewaehlt = opt.state & QStyle::State_Selected;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    kachel::karte(*p, r, gewaehlt);

    // A row 152 high leaves a card of 144 and a preview field of 160 x 128.
    const QRect vorschau(r.left() + 8, r.top() + 8, 160, r.height() - 16);
    // Unlike a tile, a row shows no placeholder here: the field stays blank while the preview is
    // missing or failed.
    if (const auto pm = cache ? cache->holen(z) : std::nullopt; pm && !pm->isNull())
        p->drawPixmap(kachel::bild_ziel(pm->size(), vorschau), *pm);

    const int x = vorschau.right() + 12;
    // In a row 600 wide the card is 592, the text starts 179 px from its left edge, and 404 px
    // remain for it.
    const int breite_text = r.right() - x - 8;
    p->setFont(normal);
    p->setPen(QColor(TXT));
    p->drawText(QRect(x, r.top() + 6, breite_text, 18), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(kachel::streifen_kopf(z), Qt::ElideMiddle, breite_text));

    if (foto_dabei.value(z.id, 0) != 0) {
        p->setPen(QColor(ACC));
        p->setFont(klein);
        p->drawText(QRect(x, r.top() + 24, breite_text, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    t(QStringLiteral("📷 Foto zur gleichen Zeit – wahrscheinlich wolltest du nur fotografieren")));
    }

    // Starts below the photo hint's line whether or not the hint is drawn, so strips sit at the
    // same height in all rows.
    const QRect feld(x, r.top() + 42, breite_text, r.height() - 50);
    // A second cache with its own generator; without one the row keeps showing the text for a
    // strip in the making.
    const auto sp = streifen_cache ? streifen_cache->holen(z) : std::nullopt;
    if (sp && !sp->isNull()) {
        p->drawPixmap(kachel::streifen_ziel(sp->size(), feld), *sp);
    } else {
        p->setPen(QColor(MUT));
        p->setFont(klein);
        p->drawText(feld, Qt::AlignLeft | Qt::AlignVCenter,
                    sp ? t(QStringLiteral("kein Bild")) : t(QStringLiteral("Filmstreifen wird erstellt …")));
    }

    if (gewaehlt) kachel::haken(*p, QRect(r.left() + 12, r.top() + 12, 22, 22));
    p->restore();
}

}  // namespace zv::app
