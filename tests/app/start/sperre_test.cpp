// One program per data folder: the lock beside the catalogue is refused while
// its holder runs, however old, and taken over from a process that has ended.

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/time.h>
#include <unistd.h>

#include "app/start/sperre.h"
#include "tests/hilfen/toter_prozess.h"

using namespace zv;

namespace {

QByteArray erste_zeile(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readLine().trimmed();
}

}  // namespace

class SperreTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase() { QVERIFY(tmp.isValid()); }

    void einerZurZeit() {
        const QString daten = tmp.path() + QStringLiteral("/neu/daten");
        const QByteArray ich = QByteArray::number(::getpid());
        {
            app::ProgrammSperre erste(daten);
            QVERIFY(erste.nehmen());
            QCOMPARE(erste.pfad(), daten + QStringLiteral("/index.db.lock"));
            QCOMPARE(erste_zeile(erste.pfad()), ich);
            app::ProgrammSperre zweite(daten);
            QVERIFY(!zweite.nehmen());
            QCOMPARE(erste_zeile(erste.pfad()), ich);
        }
        app::ProgrammSperre danach(daten);
        QVERIFY(danach.nehmen());
    }

    // A holder that still runs keeps its lock after hours; one that ended loses it.
    void halter_data() {
        QTest::addColumn<bool>("lebt");
        QTest::addColumn<bool>("frei");
        QTest::newRow("läuft seit Stunden") << true << false;
        QTest::newRow("beendet") << false << true;
    }
    void halter() {
        QFETCH(bool, lebt);
        QFETCH(bool, frei);
        const QString daten = tmp.path() + (lebt ? QStringLiteral("/lebt") : QStringLiteral("/tot"));
        const QString datei = daten + QStringLiteral("/index.db.lock");
        QLockFile halter(datei);
        halter.setStaleLockTime(0);
        app::ProgrammSperre(daten).nehmen();  // makes the folder
        QVERIFY(halter.tryLock(0));
        if (!lebt) {
            // What a killed program leaves: its lock file, naming its id.
            QFile f(datei);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray inhalt = f.readAll();
            f.close();
            halter.unlock();
            inhalt.replace(0, inhalt.indexOf('\n'), QByteArray::number(test::toter_prozess()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
            f.close();
        }
        const timeval alt[2] = {{::time(nullptr) - 3 * 3600, 0}, {::time(nullptr) - 3 * 3600, 0}};
        QCOMPARE(::utimes(QFile::encodeName(datei).constData(), alt), 0);

        app::ProgrammSperre sperre(daten);
        QCOMPARE(sperre.nehmen(), frei);
        QCOMPARE(erste_zeile(datei), QByteArray::number(::getpid()));
    }

    // No lock file can be made where the data folder would be: the start goes
    // on, and the catalogue reports the fault.
    void ohneOrdnerKeineSperre() {
        const QString datei = tmp.path() + QStringLiteral("/eine Datei");
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        app::ProgrammSperre sperre(datei + QStringLiteral("/daten"));
        QVERIFY(sperre.nehmen());
    }
};

QTEST_GUILESS_MAIN(SperreTest)
#include "sperre_test.moc"
