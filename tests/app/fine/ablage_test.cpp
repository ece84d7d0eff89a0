// The left list as a drop target: which rows take a grid drag, the highlight
// under the drag, the drop report, and a list rebuilt in the middle of a drag.

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>

#include "app/fine/ablage.h"
#include "app/shell/konstanten.h"
#include "tests/app/fine/fein_hilfe.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

struct Liste {
    QListWidget liste;
    bool fein = true;
    app::LinksAblage ablage{&liste, [this] { return fein; }};
    QMimeData raster, fremd;

    Liste() {
        raster.setData(app::MIME, "2");
        fremd.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.jpg"))});
        fuellen();
        liste.resize(200, 400);
        liste.show();
        // Rows get their places once the list is laid out.
        if (!QTest::qWaitForWindowExposed(&liste)) qWarning("list not shown");
        QCoreApplication::processEvents();
    }
    void fuellen() {
        liste.clear();
        const auto neu = [&](const QString& text, const QVariant& d) {
            auto* it = new QListWidgetItem(text, &liste);
            it->setData(Qt::UserRole, d);
        };
        neu(QStringLiteral("hoch"), app::fein_daten(app::ART_HOCH));
        neu(QStringLiteral("alle"), app::fein_daten(app::ART_ALLE));
        neu(QStringLiteral("lose"), app::fein_daten(app::ART_LOSE));
        neu(QStringLiteral("A"), app::fein_daten(app::ART_ORDNER, QStringLiteral("/z/A")));
        neu(QStringLiteral("B"), app::fein_daten(app::ART_ORDNER, QStringLiteral("/z/B")));
        neu(QStringLiteral("korb"), app::fein_daten(app::ART_KORB));
        neu(QStringLiteral("2019-08"), QStringLiteral("2019-08"));
    }
    QPoint mitte(const QString& text) const {
        return liste.visualItemRect(liste.findItems(text, Qt::MatchExactly).first()).center();
    }
    // Sends the event to the viewport, as Qt does, and tells whether it was taken.
    bool ziehen(QEvent::Type typ, const QPoint& pos, const QMimeData* daten) {
        QDragMoveEvent e(pos, Qt::MoveAction, daten, Qt::LeftButton, Qt::NoModifier, typ);
        if (typ == QEvent::Drop) {
            QDropEvent d(pos, Qt::MoveAction, daten, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(liste.viewport(), &d);
            return d.isAccepted();
        }
        QCoreApplication::sendEvent(liste.viewport(), &e);
        return e.isAccepted();
    }
    QStringList hell() const {
        QStringList l;
        for (int r = 0; r < liste.count(); ++r)
            if (liste.item(r)->data(app::ROLLE_HELL).toBool()) l << liste.item(r)->text();
        return l;
    }
};

}  // namespace

class AblageTest : public QObject {
    Q_OBJECT

private slots:
    void zieleUnterDemZug_data() {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<bool>("nimmt");
        QTest::newRow("up entry") << "hoch" << false;
        QTest::newRow("everything here") << "alle" << true;
        QTest::newRow("loose only") << "lose" << false;
        QTest::newRow("folder row") << "A" << true;
        QTest::newRow("deletion entry") << "korb" << true;
        QTest::newRow("month entry") << "2019-08" << false;
    }
    void zieleUnterDemZug() {
        QFETCH(QString, zeile);
        QFETCH(bool, nimmt);
        Liste l;
        QVERIFY(l.ziehen(QEvent::DragEnter, l.mitte(zeile), &l.raster));
        // Coming from a folder row: the highlight moves or goes.
        l.ziehen(QEvent::DragMove, l.mitte(QStringLiteral("B")), &l.raster);
        QCOMPARE(l.hell(), QStringList{QStringLiteral("B")});
        QCOMPARE(l.ziehen(QEvent::DragMove, l.mitte(zeile), &l.raster), nimmt);
        QCOMPARE(l.hell(), nimmt ? QStringList{zeile} : QStringList{});
        QSignalSpy abgelegt(&l.ablage, &app::LinksAblage::abgelegt);
        QCOMPARE(l.ziehen(QEvent::Drop, l.mitte(zeile), &l.raster), nimmt);
        QVERIFY(l.hell().isEmpty());
        QCOMPARE(abgelegt.count(), 0);  // only once the drop has returned
        QCoreApplication::processEvents();
        QCOMPARE(abgelegt.count(), nimmt ? 1 : 0);
        if (nimmt)
            QCOMPARE(abgelegt.first().first(), l.liste.findItems(zeile, Qt::MatchExactly).first()->data(Qt::UserRole));
    }

    // Outside fine sorting, for a drag from outside the program and over the
    // empty space below the rows nothing lights up and nothing is reported.
    void abgewiesen() {
        Liste l;
        QSignalSpy abgelegt(&l.ablage, &app::LinksAblage::abgelegt);
        QVERIFY(!l.ziehen(QEvent::DragEnter, l.mitte(QStringLiteral("A")), &l.fremd));
        QVERIFY(!l.ziehen(QEvent::DragMove, l.mitte(QStringLiteral("A")), &l.fremd));
        QVERIFY(!l.ziehen(QEvent::Drop, l.mitte(QStringLiteral("A")), &l.fremd));
        QVERIFY(!l.ziehen(QEvent::DragMove, QPoint(50, 390), &l.raster));
        l.fein = false;
        QVERIFY(!l.ziehen(QEvent::DragEnter, l.mitte(QStringLiteral("A")), &l.raster));
        QVERIFY(!l.ziehen(QEvent::DragMove, l.mitte(QStringLiteral("A")), &l.raster));
        QVERIFY(!l.ziehen(QEvent::Drop, l.mitte(QStringLiteral("A")), &l.raster));
        QCoreApplication::processEvents();
        QVERIFY(l.hell().isEmpty());
        QCOMPARE(abgelegt.count(), 0);
    }

    // The list is rebuilt while a row is highlighted: the highlight is gone
    // with its row and the next one is set as usual, the only one there is.
    void hervorhebungUeberlebtDasLeeren() {
        Liste l;
        QVERIFY(l.ziehen(QEvent::DragEnter, l.mitte(QStringLiteral("A")), &l.raster));
        l.ziehen(QEvent::DragMove, l.mitte(QStringLiteral("A")), &l.raster);
        QVERIFY(l.ablage.hell().isValid());
        l.fuellen();
        QVERIFY(!l.ablage.hell().isValid());
        QVERIFY(l.hell().isEmpty());
        l.ziehen(QEvent::DragMove, l.mitte(QStringLiteral("A")), &l.raster);
        QCOMPARE(l.hell(), QStringList{QStringLiteral("A")});
        l.liste.clear();
        l.ziehen(QEvent::DragLeave, QPoint(), &l.raster);
        l.fuellen();
        QVERIFY(l.hell().isEmpty());
        QVERIFY(l.ziehen(QEvent::DragEnter, l.mitte(QStringLiteral("B")), &l.raster));
        l.ziehen(QEvent::DragMove, l.mitte(QStringLiteral("B")), &l.raster);
        QCOMPARE(l.hell(), QStringList{QStringLiteral("B")});
        QDragLeaveEvent weg;
        QCoreApplication::sendEvent(l.liste.viewport(), &weg);
        QVERIFY(l.hell().isEmpty());
    }
};

ZV_QTEST(AblageTest)
#include "ablage_test.moc"
