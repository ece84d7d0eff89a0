// Where the tour's bubble goes: below, above, right or left of the target
// with an arrow to it, on the target, or in the middle of the window.

#include <QFrame>

#include <algorithm>

#include "app/help/tour.h"

namespace zv::app {

namespace {

constexpr int WACHSEN = 6;         // the hole extends this far beyond the widget
constexpr int RAND = 14;           // least distance of the bubble from the window's edges
constexpr int ABSTAND = 16;        // from the target's edge to the bubble
constexpr int SPITZE = 4;          // the arrow's tip lies this far outside the target
constexpr int PFEIL_HALB = 9;      // half the arrow's base
constexpr int PFEIL_EINZUG = 24;   // the arrow's centre line stays this far inside the bubble
constexpr int SEITEN_GRENZE = 40;  // beside the target only when it is narrower than the bubble plus this

// Half, rounded down also for negative values (a window smaller than the bubble).
int halb(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

QPolygonF dreieck(QPointF spitze, QPointF a, QPointF b) { return QPolygonF{{spitze, a, b}}; }

}  // namespace

std::optional<QRect> Tour::_ziel() const {
    if (i < 0 || i >= schritte.size() || !schritte[i].ziel) return std::nullopt;
    QWidget* w = schritte[i].ziel();
    if (!w || !w->isVisible()) return std::nullopt;
    return QRect(w->mapTo(fenster, QPoint(0, 0)), w->size()).adjusted(-WACHSEN, -WACHSEN, WACHSEN, WACHSEN);
}

void Tour::_anordnen() {
    setGeometry(0, 0, fenster->width(), fenster->height());
    raise();
    blase->adjustSize();
    const int bw = blase->width(), bh = blase->height(), W = width(), H = height();
    const std::optional<QRect> r = _ziel();
    pfeil.reset();
    int x = 0, y = 0;
    if (!r) {
        x = halb(W - bw);
        y = halb(H - bh);
    } else {
        const int cx = r->center().x(), cy = r->center().y();
        const int x_mitte = std::min(std::max(cx - halb(bw), RAND), W - bw - RAND);
        const int px = std::min(std::max(cx, x_mitte + PFEIL_EINZUG), x_mitte + bw - PFEIL_EINZUG);
        const bool schmal = r->width() < bw + SEITEN_GRENZE;
        if (r->bottom() + ABSTAND + bh < H - RAND) {
            x = x_mitte;
            y = r->bottom() + ABSTAND;
            pfeil = dreieck({qreal(px), qreal(r->bottom() + SPITZE)}, {qreal(px - PFEIL_HALB), qreal(y)},
                            {qreal(px + PFEIL_HALB), qreal(y)});
        } else if (r->top() - ABSTAND - bh > RAND) {
            x = x_mitte;
            y = r->top() - ABSTAND - bh;
            pfeil = dreieck({qreal(px), qreal(r->top() - SPITZE)}, {qreal(px - PFEIL_HALB), qreal(y + bh)},
                            {qreal(px + PFEIL_HALB), qreal(y + bh)});
        } else if (schmal && r->right() + ABSTAND + bw < W - RAND) {
            x = r->right() + ABSTAND;
            y = cy - halb(bh);
            pfeil = dreieck({qreal(r->right() + SPITZE), qreal(cy)}, {qreal(x), qreal(cy - PFEIL_HALB)},
                            {qreal(x), qreal(cy + PFEIL_HALB)});
        } else if (schmal && r->left() - ABSTAND - bw > RAND) {
            x = r->left() - ABSTAND - bw;
            y = cy - halb(bh);
            pfeil = dreieck({qreal(r->left() - SPITZE), qreal(cy)}, {qreal(x + bw), qreal(cy - PFEIL_HALB)},
                            {qreal(x + bw), qreal(cy + PFEIL_HALB)});
        } else {
            x = cx - halb(bw);
            y = cy - halb(bh);
        }
    }
    // Where the window is too small for both margins, the left and top one win.
    x = std::min(std::max(x, RAND), std::max(W - bw - RAND, RAND));
    y = std::min(std::max(y, RAND), std::max(H - bh - RAND, RAND));
    blase->move(x, y);
    update();
}

}  // namespace zv::app
