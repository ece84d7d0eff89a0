// The striped bar: its phase steps, and its clock runs exactly while it is shown.

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "app/shell/farben.h"
#include "app/shell/laufbalken.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// x1 and x2 of the bar's own sheet.
std::pair<QString, QString> phase(const QWidget& w) {
    static const QRegularExpression re(QStringLiteral("x1:([0-9.]+), y1:0, x2:([0-9.]+),"));
    const auto m = re.match(w.styleSheet());
    return {m.captured(1), m.captured(2)};
}

QTimer* takt(const QObject& w) { return w.findChild<QTimer*>(); }

}  // namespace

class LaufBalkenTest : public QObject {
    Q_OBJECT

private slots:
    void neuerBalkenIstSchonGestreift() {
        app::LaufBalken b;
        QCOMPARE(b.styleSheet(),
                 QStringLiteral("QProgressBar::chunk { border-radius: 4px; background: qlineargradient(spread:repeat, "
                                "x1:0.0040, y1:0, x2:0.0440, y2:0.35, stop:0 ") + app::ACC + QStringLiteral(", stop:0.5 ") +
                     app::ACC + QStringLiteral(", stop:0.51 #ffd27a, stop:1 #ffd27a); }"));
        QVERIFY(!b.isTextVisible());
        QVERIFY(takt(b));
        QVERIFY(!takt(b)->isActive());
    }

    // Ten steps make one period; the constructor's step is the first.
    void zehnSchritteSindEinePeriode() {
        app::LaufBalken b;
        const QStringList erwartet = {"0.0080", "0.0120", "0.0160", "0.0200", "0.0240",
                                      "0.0280", "0.0320", "0.0360", "0.0000", "0.0040"};
        for (const QString& x1 : erwartet) {
            b._schritt();
            QCOMPARE(phase(b).first, x1);
            if (x1 == QLatin1String("0.0000")) QCOMPARE(phase(b).second, QStringLiteral("0.0400"));
        }
    }

    void taktLaeuftNurSichtbar() {
        app::LaufBalken b;
        b.setRange(0, 0);  // no total yet: a busy bar, whose stripes move all the same
        b.show();
        QVERIFY(takt(b)->isActive());
        QCOMPARE(takt(b)->interval(), 70);
        QTRY_COMPARE_WITH_TIMEOUT(phase(b).first, QStringLiteral("0.0120"), 2000);  // two ticks
        b.hide();
        QVERIFY(!takt(b)->isActive());
        const auto angehalten = phase(b);
        QTest::qWait(150);
        QCOMPARE(phase(b), angehalten);
        QCOMPARE(b.maximum(), 0);
        QCOMPARE(b.minimum(), 0);
        b.show();  // goes on from where it stopped
        QVERIFY(takt(b)->isActive());
        b._schritt();
        QCOMPARE(phase(b).first, QString::number(angehalten.first.toDouble() + 0.004, 'f', 4));
    }
};

ZV_QTEST(LaufBalkenTest)
#include "laufbalken_test.moc"
