// Where the bubble goes: below, above, right, left, on the target or in the
// middle, with the margins (14), the gap (16), the tip distance (4), the
// arrow's half-width (9) and inset (24) and the side limit (40).

#include <QFrame>
#include <QPointer>
#include <QTest>

#include <functional>
#include <optional>

#include "app/help/tour.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

using Pfeil = std::optional<QPolygonF>;

// The tip comes first, then the two corners of the base. The order matters because polygons are
// compared point by point.
QPolygonF dreieck(int x0, int y0, int x1, int y1, int x2, int y2) {
    return QPolygonF{{QPointF(x0, y0), QPointF(x1, y1), QPointF(x2, y2)}};
}

// One case, in terms of the bubble's width and height.
struct Fall {
    const char* name;
    // Sizes and positions are functions because the bubble's width and height are known only once
    // a tour has been built. H is the height of the window this one returns.
    std::function<QSize(int bw, int bh)> fenster;
    // The grown target rectangle; none: the target is hidden.
    std::function<std::optional<QRect>(int bw, int bh, int H)> ziel;
    std::function<QPoint(int bw, int bh, int H)> blase;
    // An empty result means that no arrow is drawn.
    std::function<Pfeil(int bw, int bh, int H)> pfeil;
};

}  // namespace

class TourAnordnenTest : public QObject {
    Q_OBJECT

private slots:
    void faelle() {
        QWidget fenster;
        // Lies at 0,0, so the target's coordinates inside it are also window coordinates. Hiding
        // it makes the target invisible without touching the target itself.
        auto* huelle = new QWidget(&fenster);  // an ancestor that can be hidden
        QPointer<QWidget> ziel = new QWidget(huelle);
        fenster.resize(1200, 800);
        huelle->setGeometry(0, 0, 2000, 2000);
        fenster.show();
        auto* tour =
            new app::Tour(&fenster,
                          {{[&] { return ziel.data(); }, QStringLiteral("Titel"), QStringLiteral("Ein Text")}}, [] {});
        // Measured once, before the window changes size. The expected positions hold only if the
        // bubble keeps this size in every case, even in a window too narrow or too low for it.
        const int bw = tour->blase->width(), bh = tour->blase->height();
        QVERIFY(bw > 380 && bh > 40);

        const auto gross = [](int, int) { return QSize(1200, 800); };
        // Only 60 higher than the bubble, so a target in it leaves no room below or above. In the
        // clamped case the target ends at 33, and 33 + 16 + bh is past the limit of H - 14 = bh +
        // 46.
        const auto flach = [](int, int bh) { return QSize(1200, bh + 60); };
        const auto kein_pfeil = [](int, int, int) { return Pfeil(); };
        // QRect's right() and bottom() are one less than position plus size. In the first case the
        // target spans 500 to 599 and 100 to 139: its centre is 549, the bubble starts at 139 + 16
        // = 155, the tip is at 139 + 4 = 143 and the base runs from 540 to 558. Near the left edge
        // the centre would be 14, so the tip moves to 14 + 24 = 38.
        const QList<Fall> faelle = {
            {"below", gross, [](int, int, int) { return QRect(500, 100, 100, 40); },
             [](int bw, int, int) { return QPoint(549 - bw / 2, 155); },
             [](int, int, int) { return Pfeil(dreieck(549, 143, 540, 155, 558, 155)); }},
            {"one pixel above the bottom limit: below", gross,
             [](int, int bh, int H) { return QRect(500, H - 31 - bh - 39, 100, 40); },
             [](int bw, int bh, int H) { return QPoint(549 - bw / 2, H - 31 - bh + 16); },
             [](int, int bh, int H) {
                 // The target's bottom is H - 31 - bh, so the bubble ends at H - 15, one short of
                 // the limit H - 14.
                 const int y = H - 31 - bh + 16;
                 return Pfeil(dreieck(549, H - 31 - bh + 4, 540, y, 558, y));
             }},
            {"ending exactly on the bottom limit: above", gross,
             [](int, int bh, int H) { return QRect(500, H - 30 - bh - 39, 100, 40); },
             [](int bw, int bh, int H) { return QPoint(549 - bw / 2, H - 69 - bh - 16 - bh); },
             [](int, int bh, int H) {
                 // Here a bubble below would end at H - 14 exactly, which no longer counts as
                 // fitting. It goes above instead, 16 over the target's top at H - 69 - bh, with
                 // the arrow pointing down.
                 const int top = H - 69 - bh;
                 return Pfeil(dreieck(549, top - 4, 540, top - 16, 558, top - 16));
             }},
            {"right", flach, [](int, int, int H) { return QRect(100, 20, 60, H - 40); },
             [](int, int bh, int H) { return QPoint(175, (H - 1) / 2 - bh / 2); },
             [](int, int, int H) {
                 // The target runs from 20 to H - 21, which puts its centre at (H - 1) / 2. Its
                 // right edge is 159, hence the tip at 163 and the bubble at 175.
                 const int cy = (H - 1) / 2;
                 return Pfeil(dreieck(163, cy, 175, cy - 9, 175, cy + 9));
             }},
            {"left", flach, [](int, int, int H) { return QRect(1040, 20, 60, H - 40); },
             [](int bw, int bh, int H) { return QPoint(1024 - bw, (H - 1) / 2 - bh / 2); },
             [](int, int, int H) {
                 // The target's right edge is 1099, which leaves too little room for a bubble
                 // wider than 380, so the left side is taken: the bubble ends at 1040 - 16 = 1024
                 // and the tip is at 1036.
                 const int cy = (H - 1) / 2;
                 return Pfeil(dreieck(1036, cy, 1024, cy - 9, 1024, cy + 9));
             }},
            {"one narrower than the side limit: right", flach,
             [](int bw, int, int H) { return QRect(100, 20, bw + 39, H - 40); },
             [](int bw, int bh, int H) { return QPoint(100 + bw + 39 + 15, (H - 1) / 2 - bh / 2); },
             [](int bw, int, int H) {
                 // The target's right edge is bw + 138 and x lies 16 beyond it. One pixel more
                 // width, bw + 40 in the next case, rules out both sides although there is room on
                 // the right.
                 const int cy = (H - 1) / 2, x = 100 + bw + 39 + 15;
                 return Pfeil(dreieck(x - 12, cy, x, cy - 9, x, cy + 9));
             }},
            {"wide target: on the target, no sides", flach,
             [](int bw, int, int H) { return QRect(100, 20, bw + 40, H - 40); },
             [](int bw, int bh, int H) { return QPoint((239 + bw) / 2 - bw / 2, (H - 1) / 2 - bh / 2); }, kein_pfeil},
            {"hidden target: the middle", gross, [](int, int, int) { return std::optional<QRect>(); },
             [](int bw, int bh, int) { return QPoint((1200 - bw) / 2, (800 - bh) / 2); }, kein_pfeil},
            {"near the left edge: the arrow stays 24 inside", gross,
             [](int, int, int) { return QRect(0, 100, 30, 40); }, [](int, int, int) { return QPoint(14, 155); },
             [](int, int, int) { return Pfeil(dreieck(38, 143, 29, 155, 47, 155)); }},
            {"beside, near the top: the bubble is clamped, the arrow is not", flach,
             [](int, int, int) { return QRect(100, 14, 60, 20); }, [](int, int, int) { return QPoint(175, 14); },
             [](int, int, int) { return Pfeil(dreieck(163, 23, 175, 14, 175, 32)); }},
            {"window narrower than the bubble and both margins", [](int bw, int) { return QSize(bw + 20, 800); },
             [](int, int, int) { return std::optional<QRect>(); },
             [](int, int bh, int) { return QPoint(14, (800 - bh) / 2); }, kein_pfeil},
            {"window lower than the bubble and both margins", [](int, int bh) { return QSize(1200, bh + 20); },
             [](int, int, int) { return std::optional<QRect>(); },
             [](int bw, int, int) { return QPoint((1200 - bw) / 2, 14); }, kein_pfeil},
        };
        for (const Fall& f : faelle) {
            const QSize groesse = f.fenster(bw, bh);
            const int H = groesse.height();
            const std::optional<QRect> r = f.ziel(bw, bh, H);
            huelle->setVisible(r.has_value());
            // _ziel() grows the widget's rectangle by 6 on each side, so the widget is set 6
            // smaller: 500,100 with 100 x 40 becomes 506,106 with 88 x 28.
            if (r) ziel->setGeometry(r->adjusted(6, 6, -6, -6));
            fenster.resize(groesse);
            // Cases in a row can share a window size, and resizing to the same size sends no
            // resize event. The placement is therefore called by hand after the target has moved.
            tour->_anordnen();
            QCOMPARE(tour->geometry(), QRect(QPoint(0, 0), groesse));
            QCOMPARE(tour->_ziel(), r);
            QVERIFY2(tour->blase->pos() == f.blase(bw, bh, H), qPrintable(QStringLiteral("%1: bubble at %2,%3")
                                                                              .arg(QLatin1String(f.name))
                                                                              .arg(tour->blase->x())
                                                                              .arg(tour->blase->y())));
            const Pfeil erwartet = f.pfeil(bw, bh, H);
            // Two empty values are equal as well, so this also checks that no arrow is left over
            // from the case before.
            QVERIFY2(tour->pfeil == erwartet, f.name);
        }
    }

    // A visible target of size zero is still a target: growing 300,200 by 6 on each side gives 12
    // x 12 at 294,194.
    void zielOhneGroesse() {
        QWidget fenster;
        fenster.resize(800, 600);
        auto* ziel = new QWidget(&fenster);
        ziel->setGeometry(300, 200, 0, 0);
        fenster.show();
        auto* tour = new app::Tour(&fenster, {{[&] { return ziel; }, QStringLiteral("a"), QStringLiteral("b")}}, [] {});
        QCOMPARE(tour->_ziel(), QRect(294, 194, 12, 12));
    }
};

ZV_QTEST(TourAnordnenTest)
#include "tour_anordnen_test.moc"
