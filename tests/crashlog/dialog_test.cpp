// The crash dialog as the user sees it: a real message box, shown once, while
// the program goes on.

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"

using namespace zv;

[[gnu::noinline]] void im_slot_wirft() { throw std::runtime_error("Slot kaputt"); }

class DialogTest : public QObject {
    Q_OBJECT

    struct Box {
        QString titel, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons knoepfe;
    };
    QTemporaryDir tmp;
    QList<Box> gesehen;

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        QDir().mkpath(tmp.path() + QStringLiteral("/daten"));
        absturz::init(tmp.path());
        absturz::einschalten();
        // Answers every modal message box as soon as it is open, noting what it showed.
        auto* antwort = new QTimer(this);
        antwort->setInterval(10);
        connect(antwort, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            gesehen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            box->button(QMessageBox::Ok)->click();
        });
        antwort->start();
    }

    void fehlerImSlotZeigtDieBoxEinmal() {
        bool weiter = false;
        QTimer::singleShot(0, this, [] { im_slot_wirft(); });
        QTimer::singleShot(0, this, [] { im_slot_wirft(); });  // while the box is open
        QTimer::singleShot(0, this, [&] { weiter = true; });
        QTRY_VERIFY(weiter);
        QTRY_COMPARE(gesehen.size(), 1);
        QCoreApplication::processEvents();  // what the errors left queued: no second box turns up
        QCOMPARE(gesehen.size(), 1);
        QCOMPARE(gesehen[0].titel, QStringLiteral("Zentavio Photo Organizer"));
        QCOMPARE(gesehen[0].text, QStringLiteral("Zentavio Photo Organizer hit an unexpected error:\n\n"
                                                 "std::runtime_error: Slot kaputt\n\n"
                                                 "Details were saved to:\n") +
                                      absturz::LOG + QStringLiteral("\n\nPlease send this file to " ZV_SUPPORT "."));
        QCOMPARE(gesehen[0].icon, QMessageBox::Critical);
        QCOMPARE(gesehen[0].knoepfe, QMessageBox::StandardButtons(QMessageBox::Ok));

        QFile log(absturz::LOG);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QCOMPARE(text.count(QStringLiteral("\nstd::runtime_error: Slot kaputt\n")), 2);
        QVERIFY(text.contains(QStringLiteral("im_slot_wirft()")));
    }

    // An object that lives in a worker thread: its event handler's error is a
    // thread error, written with the thread's name and shown in no dialog.
    void fehlerImArbeiterThreadOhneDialog() {
        QFile::remove(absturz::LOG);
        const qsizetype vorher = gesehen.size();
        QThread arbeiter;
        arbeiter.setObjectName(QStringLiteral("Vorschau"));
        QObject ziel;
        ziel.moveToThread(&arbeiter);
        arbeiter.start();
        QMetaObject::invokeMethod(&ziel, [] { im_slot_wirft(); }, Qt::BlockingQueuedConnection);
        arbeiter.quit();
        QVERIFY(arbeiter.wait());
        QCoreApplication::processEvents();  // whatever the thread handed to this one
        QCOMPARE(gesehen.size(), vorher);
        QFile log(absturz::LOG);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nThread Vorschau:\nChain of calls, outermost first:\n")), qPrintable(text));
        QVERIFY(text.endsWith(QStringLiteral("\nstd::runtime_error: Slot kaputt\n")));
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung app(argc, argv);
    DialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_test.moc"
