// The tour overlay over a plain widget standing in for the main window:
// steps, keys (also while one of its buttons has the focus), swallowed
// clicks, the dimming with its hole, and its end.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/help/tour.h"
#include "languages/sprache.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// The window: remembers the keys that reach it and the shortcuts it ran; it
// has the main window's Space, Delete and Escape on a child, as on its grid.
class Fenster : public QWidget {
public:
    Fenster() {
        resize(1000, 700);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(200, 200, 200));
        setPalette(p);
        knopf = new QPushButton(QStringLiteral("Ziel"), this);
        knopf->setGeometry(100, 100, 120, 40);
        feld = new QWidget(this);
        feld->setAutoFillBackground(true);
        QPalette f = feld->palette();
        f.setColor(QPalette::Window, QColor(255, 0, 0));
        feld->setPalette(f);
        feld->setGeometry(400, 300, 200, 100);
        auto* kuerzel = new QAction(this);
        kuerzel->setShortcuts({Qt::Key_Space, Qt::Key_Delete, Qt::Key_Escape});
        connect(kuerzel, &QAction::triggered, this, [this] { ++kuerzel_gerufen; });
        feld->addAction(kuerzel);
    }
    QList<int> tasten;
    int kuerzel_gerufen = 0;
    QPointer<QPushButton> knopf;
    QPointer<QWidget> feld;

protected:
    void keyPressEvent(QKeyEvent* e) override { tasten.append(e->key()); }
};

QList<app::TourSchritt> schritte(int n, Fenster& f) {
    QList<app::TourSchritt> s;
    for (int k = 0; k < n; ++k)
        s.append({[&f, k] { return k % 2 ? static_cast<QWidget*>(f.knopf) : static_cast<QWidget*>(nullptr); },
                  QStringLiteral("Titel %1").arg(k), QStringLiteral("Text %1").arg(k)});
    return s;
}

}  // namespace

class TourTest : public QObject {
    Q_OBJECT

private slots:
    void init() { sprache::setzen(QStringLiteral("de")); }

    void schritteUndKnoepfe() {
        Fenster f;
        f.show();
        int fertig = 0;
        QPointer<app::Tour> tour = new app::Tour(&f, schritte(4, f), [&] { ++fertig; });
        QVERIFY(tour->isVisible());
        QCOMPARE(tour->geometry(), f.rect());
        QCOMPARE(tour->nr->text(), QStringLiteral("1 / 4"));
        QCOMPARE(tour->titel->text(), QStringLiteral("Titel 0"));
        QCOMPARE(tour->text->text(), QStringLiteral("Text 0"));
        QVERIFY(tour->b_zurueck->isHidden());
        QCOMPARE(tour->b_weiter->text(), QStringLiteral("Weiter"));
        QCOMPARE(tour->b_ueber->text(), QStringLiteral("Überspringen"));
        QCOMPARE(tour->b_weiter->objectName(), QStringLiteral("akzent"));
        QCOMPARE(tour->nr->objectName(), QStringLiteral("mut"));

        tour->b_weiter->click();
        QCOMPARE(tour->i, 1);
        QCOMPARE(tour->nr->text(), QStringLiteral("2 / 4"));
        QVERIFY(!tour->b_zurueck->isHidden());
        tour->b_zurueck->click();
        QCOMPARE(tour->i, 0);
        tour->_gehe(-3);  // below the first step: the first step again
        QCOMPARE(tour->i, 0);
        tour->_gehe(3);
        QCOMPARE(tour->b_weiter->text(), QStringLiteral("Los geht's"));
        QCOMPARE(fertig, 0);
        tour->b_weiter->click();
        QCOMPARE(fertig, 1);
        QVERIFY(!tour->isVisible());
        QTest::qWait(0);
        QVERIFY(tour.isNull());
        f.resize(800, 600);  // the window no longer feeds a tour
    }

    void tastenTabelle_data() {
        QTest::addColumn<int>("schritt");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("danach");  // -1: the tour has ended
        QTest::newRow("Right") << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("Return") << 1 << int(Qt::Key_Return) << 2;
        QTest::newRow("Enter") << 1 << int(Qt::Key_Enter) << 2;
        QTest::newRow("Space") << 1 << int(Qt::Key_Space) << 2;
        QTest::newRow("Left") << 2 << int(Qt::Key_Left) << 1;
        QTest::newRow("Left on the first step") << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("other key") << 1 << int(Qt::Key_A) << 1;
        QTest::newRow("Delete, a shortcut of the window") << 1 << int(Qt::Key_Delete) << 1;
        QTest::newRow("Escape") << 1 << int(Qt::Key_Escape) << -1;
        QTest::newRow("Right on the last step") << 3 << int(Qt::Key_Right) << -1;
        QTest::newRow("Return on the last step") << 3 << int(Qt::Key_Return) << -1;
        QTest::newRow("Space on the last step") << 3 << int(Qt::Key_Space) << -1;
    }

    // Keys go where Qt sends them: to the button with the focus, which the
    // tour gives to its next button at every step.
    void tastenTabelle() {
        QFETCH(int, schritt);
        QFETCH(int, taste);
        QFETCH(int, danach);
        Fenster f;
        f.show();
        int fertig = 0;
        QPointer<app::Tour> tour = new app::Tour(&f, schritte(4, f), [&] { ++fertig; });
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        tour->_gehe(schritt);
        QCOMPARE(QApplication::focusWidget(), tour->b_weiter);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(taste));
        QCOMPARE(fertig, danach < 0 ? 1 : 0);
        if (danach >= 0) {
            QCOMPARE(tour->i, danach);
            QCOMPARE(tour->nr->text(), QStringLiteral("%1 / 4").arg(danach + 1));
        }
        QVERIFY(f.tasten.isEmpty());  // nothing reaches the window
        QCOMPARE(f.kuerzel_gerufen, 0);
    }

    // A focused push button takes Left and Right for moving the focus; the
    // tour's arrows work whichever of its buttons holds the focus.
    void pfeiltastenAufJedemKnopf() {
        Fenster f;
        f.show();
        auto* tour = new app::Tour(&f, schritte(5, f), [] {});
        tour->_gehe(2);
        for (QPushButton* b : {tour->b_ueber, tour->b_zurueck, tour->b_weiter}) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Right);
            QCOMPARE(tour->i, 3);
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Left);
            QCOMPARE(tour->i, 2);
        }
    }

    void leereUndEinschrittigeTour() {
        Fenster f;
        f.show();
        int fertig = 0;
        QPointer<app::Tour> leer = new app::Tour(&f, {}, [&] { ++fertig; });
        QCOMPARE(fertig, 1);  // before the constructor returned
        QTest::qWait(0);
        QVERIFY(leer.isNull());

        auto* eins = new app::Tour(&f, schritte(1, f), [&] { ++fertig; });
        QVERIFY(eins->b_zurueck->isHidden());
        QCOMPARE(eins->b_weiter->text(), QStringLiteral("Los geht's"));
        eins->b_ueber->click();
        QCOMPARE(fertig, 2);
    }

    // The overlay lies over the whole window: a press on the highlighted
    // widget lands on the overlay and goes no further.
    void klickImLochErreichtDasZielNicht() {
        Fenster f;
        f.show();
        auto* tour = new app::Tour(&f, schritte(2, f), [] {});
        tour->_gehe(1);
        const QPoint mitte = f.knopf->geometry().center();
        QCOMPARE(f.childAt(mitte), tour);
        int geklickt = 0;
        connect(f.knopf, &QPushButton::clicked, [&] { ++geklickt; });
        QTest::mouseClick(tour, Qt::LeftButton, {}, mitte);
        QCOMPARE(geklickt, 0);
        QCOMPARE(tour->i, 1);
    }

    // The hole around the target is not dimmed, the rest is; without a
    // target everything is dimmed.
    void abdunkelnMitLoch() {
        Fenster f;
        f.show();
        QList<app::TourSchritt> s = {{[&] { return static_cast<QWidget*>(f.feld); }, QStringLiteral("a"),
                                      QStringLiteral("b")},
                                     {[] { return static_cast<QWidget*>(nullptr); }, QStringLiteral("c"),
                                      QStringLiteral("d")}};
        auto* tour = new app::Tour(&f, s, [] {});
        QCOMPARE(tour->_ziel(), QRect(394, 294, 212, 112));
        const QImage mit = f.grab().toImage();
        QCOMPARE(mit.pixelColor(500, 350), QColor(255, 0, 0));  // inside the hole
        QVERIFY(mit.pixelColor(5, 5).lightness() < 120);        // the window, dimmed
        const QColor rand = mit.pixelColor(500, 294);           // the accent outline on the hole's edge
        QVERIFY2(rand.red() > 200 && rand.green() > 130 && rand.blue() < 110, qPrintable(rand.name()));

        tour->_gehe(1);
        QVERIFY(!tour->_ziel());
        QVERIFY(!tour->pfeil);
        QVERIFY(f.grab().toImage().pixelColor(5, 5).lightness() < 120);
    }

    void folgtDerFenstergroesse() {
        Fenster f;
        f.show();
        auto* tour = new app::Tour(&f, schritte(1, f), [] {});
        const QPoint vorher = tour->blase->pos();
        f.resize(1400, 900);
        QCOMPARE(tour->geometry(), QRect(0, 0, 1400, 900));
        QVERIFY(tour->blase->pos() != vorher);
        f.move(f.pos() + QPoint(30, 30));  // moving the window changes nothing
        QCOMPARE(tour->geometry(), QRect(0, 0, 1400, 900));
    }

    // The target is asked at every placement and repaint: a widget the window
    // rebuilt is found anew, a deleted one reads as no target.
    void neuGebautesZielWirdGefunden() {
        Fenster f;
        f.show();
        QList<app::TourSchritt> s = {
            {[&] { return static_cast<QWidget*>(f.knopf); }, QStringLiteral("a"), QStringLiteral("b")}};
        auto* tour = new app::Tour(&f, s, [] {});
        QCOMPARE(tour->_ziel(), QRect(94, 94, 132, 52));
        delete f.knopf;
        QVERIFY(!tour->_ziel());
        tour->repaint();
        f.knopf = new QPushButton(QStringLiteral("neu"), &f);
        f.knopf->setGeometry(600, 500, 80, 30);
        f.knopf->show();
        f.resize(1001, 700);
        QCOMPARE(tour->_ziel(), QRect(594, 494, 92, 42));
        QVERIFY(tour->pfeil);
        QCOMPARE(tour->pfeil->first().x(), 639.0);  // pointing at the new button's centre
    }
};

ZV_QTEST(TourTest)
#include "tour_test.moc"
