// The delete field: highlighted only while a grid drag hovers, a drop and any
// click only signal.

#include <QMimeData>
#include <QSignalSpy>

#include "app/shell/konstanten.h"
#include "app/target/loesch_feld.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/ziel_hilfe.h"

using namespace zv;
using app::LoeschFeld;

namespace {

// Sends hand-made drag and mouse events to the delete field and checks the highlight and the two
// signals. `hell` reads the highlight from the style sheet, since the field shows its state by
// changing its background there. A drag from the grid lights the field up when it enters, and
// either leaving or dropping puts it out again. Nothing is deleted here: the field only reports
// what happened.
bool hell(const LoeschFeld& f) { return f.styleSheet().contains(QStringLiteral("background: #3a2422;")); }

}  // namespace

class LoeschFeldTest : public QObject {
    Q_OBJECT

private slots:
    void hervorhebenAblegenUndKlicken() {
        LoeschFeld feld;
        QSignalSpy abgelegt(&feld, &LoeschFeld::abgelegt);
        QSignalSpy geklickt(&feld, &LoeschFeld::geklickt);
        QVERIFY(feld.styleSheet().contains(QStringLiteral("background: transparent;")));
        QMimeData kacheln, dateien;
        kacheln.setData(app::MIME, "2");
        // A file list from outside the program; it has to be refused without any highlight.
        dateien.setData(QStringLiteral("text/uri-list"), "file:///tmp/a.jpg\r\n");
        const QPoint p(5, 5);

        QDragEnterEvent fremd(p, Qt::MoveAction, &dateien, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&feld, &fremd);
        QVERIFY(!fremd.isAccepted());
        QVERIFY(!hell(feld));

        QDragEnterEvent hinein(p, Qt::MoveAction, &kacheln, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&feld, &hinein);
        QVERIFY(hinein.isAccepted());
        QVERIFY(hell(feld));
        QDragLeaveEvent hinaus;
        QCoreApplication::sendEvent(&feld, &hinaus);
        QVERIFY(!hell(feld));

        // The drag that left is over, so the drop needs a new enter event before it.
        QDragEnterEvent wieder(p, Qt::MoveAction, &kacheln, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&feld, &wieder);
        QDropEvent ab(p, Qt::MoveAction, &kacheln, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&feld, &ab);
        QVERIFY(ab.isAccepted());
        // No leave event follows a drop, so the drop itself has to switch the highlight off.
        QVERIFY(!hell(feld));
        QCOMPARE(abgelegt.count(), 1);

        // Either button counts as a click, and so does a release outside the field: two releases,
        // two signals. Neither may be mistaken for a drop.
        QTest::mouseRelease(&feld, Qt::RightButton);
        QTest::mouseRelease(&feld, Qt::LeftButton, {}, QPoint(-20, -20));  // released outside
        QCOMPARE(geklickt.count(), 2);
        QCOMPARE(abgelegt.count(), 1);
    }
};

ZV_QTEST(LoeschFeldTest)
#include "loesch_feld_test.moc"
