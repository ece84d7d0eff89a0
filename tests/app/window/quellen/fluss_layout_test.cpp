// The flow layout: where each item goes, the height for a width, and the
// source bar with many chips wrapping instead of widening the window.

#include <QSpacerItem>
#include <QTest>

#include "app/window/fluss_layout.h"
#include "tests/app/shell/lauf.h"

using zv::app::FlussLayout;

using Groessen = QList<QSize>;
using Punkte = QList<QPoint>;

// Spacer items with fixed sizes stand in for widgets, so each expected position follows from the
// sizes, the width and the spacing alone. A data-driven test checks the height first and then the
// placement against the same table row, and a second test covers the item list and the size hints.
class FlussLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void reihenBrechenNachDerRegel_data() {
        // Within a row, orte and items run in parallel: orte[i] is the expected top left corner of
        // items[i], so both lists need the same length.
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("abstand");
        QTest::addColumn<Groessen>("items");
        QTest::addColumn<Punkte>("orte");
        QTest::addColumn<int>("hoehe");
        const Groessen drei{{40, 20}, {40, 30}, {40, 20}};
        // The third item would span 92 to 132, past 100, so it starts a row at 30 + 6 = 36, and
        // the height is 36 + 20 = 56.
        QTest::newRow("third wraps below the tallest") << 100 << 6 << drei << Punkte{{0, 0}, {46, 0}, {0, 36}} << 56;
        QTest::newRow("ends exactly at the edge") << 86 << 6 << drei << Punkte{{0, 0}, {46, 0}, {0, 36}} << 56;
        // The second item would end at 46 + 40 = 86, so at 85 each item gets its own row: 20 + 6 =
        // 26, then 26 + 30 + 6 = 62.
        QTest::newRow("one pixel short") << 85 << 6 << drei << Punkte{{0, 0}, {0, 26}, {0, 62}} << 82;
        QTest::newRow("wider than the width stays first")
            << 50 << 6 << Groessen{{80, 20}, {10, 10}} << Punkte{{0, 0}, {0, 26}} << 36;
        QTest::newRow("width 0: a row each") << 0 << 6 << drei << Punkte{{0, 0}, {0, 26}, {0, 62}} << 82;
        QTest::newRow("spacing 0 touches") << 80 << 0 << drei << Punkte{{0, 0}, {40, 0}, {0, 30}} << 50;
        // A row of zero height does not end: the next item joins it even past the edge.
        QTest::newRow("empty item keeps the row")
            << 30 << 6 << Groessen{{0, 0}, {40, 20}, {10, 10}} << Punkte{{0, 0}, {6, 0}, {0, 26}} << 36;
        QTest::newRow("empty layout") << 100 << 6 << Groessen{} << Punkte{} << 0;
    }
    void reihenBrechenNachDerRegel() {
        QFETCH(int, breite);
        QFETCH(int, abstand);
        QFETCH(Groessen, items);
        QFETCH(Punkte, orte);
        QFETCH(int, hoehe);
        FlussLayout fl(nullptr, abstand);
        for (const QSize& g : items) fl.addItem(new QSpacerItem(g.width(), g.height()));
        QCOMPARE(fl.heightForWidth(breite), hoehe);
        // Measuring moves nothing.
        for (int i = 0; i < fl.count(); ++i) QCOMPARE(fl.itemAt(i)->geometry(), QRect());
        // The height of 500 differs from the measured one and must not affect the placement, as
        // the height of 0 below must not.
        fl.setGeometry(QRect(0, 0, breite, 500));
        for (int i = 0; i < fl.count(); ++i) QCOMPARE(fl.itemAt(i)->geometry(), QRect(orte[i], items[i]));
        // Placed in a shifted rectangle, the items move with it.
        fl.setGeometry(QRect(10, 5, breite, 0));
        for (int i = 0; i < fl.count(); ++i) QCOMPARE(fl.itemAt(i)->geometry().topLeft(), orte[i] + QPoint(10, 5));
    }

    void itemListeUndGroessen() {
        FlussLayout fl;
        QVERIFY(fl.hasHeightForWidth());
        QCOMPARE(fl.expandingDirections(), Qt::Orientations());
        QCOMPARE(fl.contentsMargins(), QMargins());
        QCOMPARE(fl.minimumSize(), QSize(-1, -1));
        QCOMPARE(fl.sizeHint(), QSize(-1, -1));
        auto* a = new QSpacerItem(40, 20);
        auto* b = new QSpacerItem(10, 35);
        fl.addItem(a);
        fl.addItem(b);
        // The largest width and the largest height are taken separately: 40 comes from a, 35 from
        // b.
        QCOMPARE(fl.minimumSize(), QSize(40, 35));
        QCOMPARE(fl.sizeHint(), QSize(40, 35));
        QVERIFY(!fl.itemAt(-1) && !fl.itemAt(2));
        QVERIFY(!fl.takeAt(-1) && !fl.takeAt(2));
        QCOMPARE(fl.count(), 2);
        QCOMPARE(fl.takeAt(0), a);
        QCOMPARE(fl.itemAt(0), b);
        // An item taken out belongs to the caller, while b stays with the layout.
        delete a;
    }
};

ZV_QTEST(FlussLayoutTest)
#include "fluss_layout_test.moc"
