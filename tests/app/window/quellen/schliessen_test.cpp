// Closing with work still running: postponed during a sort run, otherwise
// each job cancelled and awaited in turn, then the picture queues dropped.

#include <QMutex>
#include <QSemaphore>
#include <QTest>

#include "app/window/schliessen_ablauf.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// A job that works until its flag is set, and notes when it stopped.
class Arbeit : public QThread {
public:
    Arbeit(QString name, QStringList& log, QMutex& m) : name_(std::move(name)), log_(log), m_(m) {}
    ~Arbeit() override {
        abbruch.setzen();
        wait();
    }
    index::Abbruch abbruch;
    QSemaphore los;

protected:
    void run() override {
        los.release();
        while (!abbruch.gesetzt()) msleep(1);
        QMutexLocker l(&m_);
        log_.append(name_ + QStringLiteral(" stopped"));
    }

private:
    QString name_;
    QStringList& log_;
    QMutex& m_;
};

}  // namespace

class SchliessenTest : public QObject {
    Q_OBJECT

private slots:
    void ohneArbeitGleichZu() {
        QStringList log;
        app::SchliessSchritte s;
        s.warteschlangen_leeren = {[&] { log.append("thumbs"); }, [&] { log.append("strips"); }};
        s.pool_warten = [&](int ms) {
            log.append(QStringLiteral("pool %1").arg(ms));
            return true;
        };
        QVERIFY(app::schliessen(s));
        // The film-strip queue goes too; both pools are waited for within one time.
        QCOMPARE(log, (QStringList{"thumbs", "strips", "pool 3000"}));
    }

    void sortlaufVerschiebtDasSchliessen() {
        QStringList log;
        QMutex m;
        Arbeit sortlauf(QStringLiteral("sort"), log, m), scan(QStringLiteral("scan"), log, m);
        sortlauf.start();
        scan.start();
        sortlauf.los.acquire();
        app::SchliessSchritte s;
        s.sortlauf = &sortlauf;
        int verschoben = 0;
        s.verschieben = [&] { ++verschoben; };
        s.jobs = {{&scan, &scan.abbruch}};
        s.pool_warten = [&](int) {
            log.append("pool");
            return true;
        };
        QVERIFY(!app::schliessen(s));
        QVERIFY(!app::schliessen(s));
        QCOMPARE(verschoben, 2);
        QVERIFY(!scan.abbruch.gesetzt());  // nothing is cancelled meanwhile
        QVERIFY(log.isEmpty());
        sortlauf.abbruch.setzen();
        sortlauf.wait();
        QVERIFY(app::schliessen(s));  // the run is over: now it closes
        QVERIFY(scan.isFinished());
    }

    void jobsNacheinanderAngehalten() {
        QStringList log;
        QMutex m;
        Arbeit seite(QStringLiteral("page pass"), log, m), scan(QStringLiteral("scan"), log, m),
            pass(QStringLiteral("window pass"), log, m), import(QStringLiteral("import"), log, m);
        for (Arbeit* a : {&seite, &scan, &pass, &import}) a->start();
        for (Arbeit* a : {&seite, &scan, &pass, &import}) a->los.acquire();
        app::SchliessSchritte s;
        s.seiten_pass = {&seite, &seite.abbruch};
        s.jobs = {{&scan, &scan.abbruch}, {&pass, &pass.abbruch}, {&import, &import.abbruch}};
        s.warteschlangen_leeren = {[&] {
            QMutexLocker l(&m);
            log.append("queues");
        }};
        QVERIFY(app::schliessen(s));
        QCOMPARE(log, (QStringList{"page pass stopped", "scan stopped", "window pass stopped", "import stopped", "queues"}));
    }

    void seiteImFensterPassNurEinmal() {
        QStringList log;
        QMutex m;
        Arbeit pass(QStringLiteral("window pass"), log, m);
        pass.start();
        pass.los.acquire();
        index::Abbruch zaehlend;
        app::SchliessSchritte s;
        // The page joined the window's pass: same thread, awaited once among the window's jobs.
        s.seiten_pass = {&pass, &zaehlend};
        s.jobs = {{}, {&pass, &pass.abbruch}, {}};
        QVERIFY(app::schliessen(s));
        QVERIFY(!zaehlend.gesetzt());
        QCOMPARE(log, QStringList{"window pass stopped"});
    }

    void slotsUndEinFertigerThread() {
        QStringList log;
        QMutex m;
        QCOMPARE(app::job_von(QPointer<Arbeit>()).thread, nullptr);
        Arbeit fertig(QStringLiteral("scan"), log, m);
        const app::LaufenderJob j = app::job_von(QPointer<Arbeit>(&fertig));
        QVERIFY(j.thread == &fertig && j.abbruch == &fertig.abbruch);
        // A finished worker whose report was not handled yet still holds its slot.
        fertig.abbruch.setzen();
        fertig.start();
        fertig.wait();
        app::SchliessSchritte s;
        s.jobs = {j, {}, {}};
        QVERIFY(app::schliessen(s));
    }
};

ZV_QTEST(SchliessenTest)
#include "schliessen_test.moc"
