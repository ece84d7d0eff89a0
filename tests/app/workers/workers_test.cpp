// The workers as the window sees them: reports and results arrive queued on
// the GUI thread in order, an engine error ends a worker with its failure end
// and one crash-log entry, and the end of the process waits for workers only
// so long.

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

#include "app/workers/ausfuehr_thread.h"
#include "app/workers/handy_thread.h"
#include "app/workers/pruef_thread.h"
#include "app/workers/rueckgaengig_thread.h"
#include "app/workers/scan_thread.h"
#include "app/workers/update_thread.h"
#include "crashlog/absturz.h"
#include "engine/fehler.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "engine/quellen.h"
#include "languages/sprache.h"
#include "tests/hilfen/katalog_fixture.h"

using namespace zv;

namespace {

// The expected strings in `ARTEN` carry this count as the literal 1000, so both places have to
// change together.
constexpr int BERICHTE = 1000;

enum class Verhalten { Melden, Werfen };

// The stand-in engine call: its reports, then the caller's result or, after
// three reports, an engine error.
void arbeiten(Verhalten v, const std::function<void(int)>& melden) {
    // The 3 is matched by the error test, which expects exactly reports 1, 2 and 3 before the
    // failure end.
    const int n = v == Verhalten::Melden ? BERICHTE : 3;
    for (int i = 1; i <= n; ++i) melden(i);
    if (v == Verhalten::Werfen) throw DateisystemFehler(QStringLiteral("Platte weg"));
}

// What reached the receiver, in order, and whether anything arrived off its thread.
struct Aufzeichnung {
    // Tests compare this list as a whole, so a lost, doubled or swapped event shows up as well as
    // a wrong text.
    QStringList ereignisse;
    bool fremder_thread = false;
};

// Gives an empty string when the log cannot be opened, so counting entries before the first one is
// written yields 0 and needs no special case.
QString log_text() {
    QFile f(absturz::LOG);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class WorkersTest : public QObject {
    Q_OBJECT

    test::Katalog katalog;
    // Bound to a member of `katalog`, so it has to stay declared after it: members are initialised
    // in order of declaration.
    QTemporaryDir& tmp = katalog.tmp;

    // Runs in the receiving slot. `thread()` is the thread this test object lives on, so a call
    // made directly from a worker thread sets the flag, and nothing clears it again for that
    // recording.
    void notieren(Aufzeichnung& a, const QString& was) {
        if (QThread::currentThread() != thread()) a.fremder_thread = true;
        a.ereignisse.append(was);
    }

    // The slot keeps a reference to `a`, as do the builders' own slots, so the recording has to
    // outlive the worker. The tests see to that by waiting for the worker's deletion before the
    // recording leaves scope.
    template <class T>
    void scheitern_verbinden(T* t, Aufzeichnung& a) {
        connect(t, &T::gescheitert, this, [this, &a](const QString& text) { notieren(a, "gescheitert: " + text); });
    }

    // The engine lambda runs on the worker's thread and the connected slots on the test's. The
    // values 7 and "/weg" exist only to be found again in the end note "fertig neu=7
    // offline=/weg", which shows that the result crossed over intact.
    QThread* scan(Aufzeichnung& a, Verhalten v) {
        auto* t = new app::ScanThread([v](const index::Fortschritt& f, index::Abbruch*) {
            arbeiten(v, [&](int i) { f(QStringLiteral("Dateien finden"), i, BERICHTE); });
            index::ScanErgebnis e;
            e.neu = 7;
            e.offline = {QStringLiteral("/weg")};
            return e;
        });
        connect(t, &app::ScanThread::fortschritt, this, [this, &a](const QString& p, int n, int g) {
            notieren(a, QStringLiteral("%1 %2/%3").arg(p).arg(n).arg(g));
        });
        connect(t, &app::ScanThread::fertig, this, [this, &a](const index::ScanErgebnis& e) {
            notieren(a, QStringLiteral("fertig neu=%1 offline=%2").arg(e.neu).arg(e.offline.join(u',')));
        });
        scheitern_verbinden(t, a);
        return t;
    }

    QThread* pruef(Aufzeichnung& a, Verhalten v) {
        auto* t = new app::PruefThread([v](const index::Fortschritt& f, index::Abbruch*) {
            arbeiten(v, [&](int i) { f(QStringLiteral("Prüfsummen"), i, BERICHTE); });
            return true;
        });
        connect(t, &app::PruefThread::fortschritt, this, [this, &a](const QString& p, int i, int n) {
            notieren(a, QStringLiteral("%1 %2/%3").arg(p).arg(i).arg(n));
        });
        connect(t, &app::PruefThread::fertig, this,
                [this, &a](bool ok) { notieren(a, ok ? QStringLiteral("fertig ja") : QStringLiteral("fertig nein")); });
        scheitern_verbinden(t, a);
        return t;
    }

    QThread* ausfuehr(Aufzeichnung& a, Verhalten v) {
        QList<index::PlanEintrag> plan(2);
        plan[0].alt = QStringLiteral("/q/a.jpg");
        plan[1].alt = QStringLiteral("/q/b.jpg");
        auto* t = new app::AusfuehrThread(
            plan, true,
            [v](index::Verbindung&, const QList<index::PlanEintrag>& p, bool kopieren, const index::Schritte& s) {
                // Step reports carry no phase text, unlike those of scan and check, so the note is
                // only "1/1000", "2/1000" and so on.
                arbeiten(v, [&](int i) { s(i, BERICHTE); });
                // What arrived of the plan comes back in the error list.
                return index::Ergebnis{5, {QStringLiteral("a.jpg: kaputt"),
                                           QStringLiteral("%1 %2 %3").arg(p[1].alt).arg(p.size()).arg(kopieren)}};
            });
        connect(t, &app::AusfuehrThread::fortschritt, this,
                [this, &a](int i, int n) { notieren(a, QStringLiteral("%1/%2").arg(i).arg(n)); });
        connect(t, &app::AusfuehrThread::fertig, this, [this, &a](int ok, const QStringList& fehler) {
            notieren(a, QStringLiteral("fertig %1 %2").arg(ok).arg(fehler.join(u'|')));
        });
        scheitern_verbinden(t, a);
        return t;
    }

    QThread* rueck(Aufzeichnung& a, Verhalten v) {
        // Fetched here, on the test's thread, because inside the lambda `QThread::currentThread()`
        // is already the worker.
        QThread* gui = thread();
        auto* t = new app::RueckgaengigThread([v, gui](index::Verbindung& con, const index::Schritte& s) {
            arbeiten(v, [&](int i) { s(i, BERICHTE); });
            // The undo's connection is the worker's own, opened on its thread.
            const bool eigen = QThread::currentThread() != gui && con.roh() != nullptr;
            // The outcome of the check travels in the error list. If it fails, the second element
            // is empty and the end note reads "b.jpg: besetzt|" instead of "b.jpg: besetzt|eigen",
            // which breaks the comparison.
            return index::Ergebnis{2, {QStringLiteral("b.jpg: besetzt"), eigen ? QStringLiteral("eigen") : QString()}};
        });
        // The undo worker derives from `AusfuehrThread` and reports through the signals of that
        // class, so the connections name the base.
        connect(t, &app::AusfuehrThread::fortschritt, this,
                [this, &a](int i, int n) { notieren(a, QStringLiteral("%1/%2").arg(i).arg(n)); });
        connect(t, &app::AusfuehrThread::fertig, this, [this, &a](int ok, const QStringList& fehler) {
            notieren(a, QStringLiteral("fertig %1 %2").arg(ok).arg(fehler.join(u'|')));
        });
        scheitern_verbinden(static_cast<app::AusfuehrThread*>(t), a);
        return t;
    }

    QThread* handy(Aufzeichnung& a, Verhalten v) {
        auto* t = new app::HandyThread(
            QStringLiteral("/geraete/Pixel"),
            [v](const QString& kennung, const index::Fortschritt& f, index::Abbruch*) {
                arbeiten(v, [&](int i) { f(QStringLiteral("Vom Handy kopieren"), i, BERICHTE); });
                handy::HandyErgebnis e;
                e.kopiert = 4;
                e.ziel = kennung;  // what arrived of the device comes back here
                e.fehler = {QStringLiteral("IMG_9.jpg")};
                return e;
            });
        connect(t, &app::HandyThread::fortschritt, this, [this, &a](const QString& p, int n, int g) {
            notieren(a, QStringLiteral("%1 %2/%3").arg(p).arg(n).arg(g));
        });
        connect(t, &app::HandyThread::fertig, this, [this, &a](const handy::HandyErgebnis& e) {
            // The two-argument `arg` fills %2 and %3 in a single pass, so a percent sign followed
            // by a digit inside the first text would not be taken for a placeholder.
            notieren(a, QStringLiteral("fertig %1 %2 %3").arg(e.kopiert).arg(e.ziel, e.fehler.join(u',')));
        });
        scheitern_verbinden(t, a);
        return t;
    }

    // Ignores the behaviour asked for and throws at once without a report, so it fits only the
    // error test. The lambda spells out its return type because a body that only throws would
    // otherwise be deduced as returning void.
    QThread* update(Aufzeichnung& a, Verhalten) {
        auto* t = new app::UpdateThread({}, [](const app::UpdateZiel&) -> std::optional<QJsonObject> {
            throw DateisystemFehler(QStringLiteral("Platte weg"));
        });
        connect(t, &app::UpdateThread::fertig, this, [this, &a](const QJsonObject&) { notieren(a, "fertig"); });
        return t;
    }

    // One row per worker kind, so that both table-driven tests run the same steps for each of
    // them.
    struct Art {
        QString name;
        // Called as `(this->*art.bauen)(a, v)`. The common return type `QThread*` is what lets the
        // tests treat the kinds alike.
        QThread* (WorkersTest::*bauen)(Aufzeichnung&, Verhalten);
        QString bericht;  // the receiver's note of report i, with %1 for i
        QString fertig;
    };
    // The names also serve as the thread names looked for in the crash log ("Thread ScanThread:"),
    // so they are not free labels.
    const QList<Art> ARTEN = {
        {QStringLiteral("ScanThread"), &WorkersTest::scan, QStringLiteral("Dateien finden %1/1000"),
         QStringLiteral("fertig neu=7 offline=/weg")},
        {QStringLiteral("PruefThread"), &WorkersTest::pruef, QStringLiteral("Prüfsummen %1/1000"),
         QStringLiteral("fertig ja")},
        {QStringLiteral("AusfuehrThread"), &WorkersTest::ausfuehr, QStringLiteral("%1/1000"),
         QStringLiteral("fertig 5 a.jpg: kaputt|/q/b.jpg 2 1")},
        {QStringLiteral("RueckgaengigThread"), &WorkersTest::rueck, QStringLiteral("%1/1000"),
         QStringLiteral("fertig 2 b.jpg: besetzt|eigen")},
        {QStringLiteral("HandyThread"), &WorkersTest::handy, QStringLiteral("Vom Handy kopieren %1/1000"),
         QStringLiteral("fertig 4 /geraete/Pixel IMG_9.jpg")},
    };

private slots:
    // Qt Test runs this before the test functions and skips them if it fails, so they can count on
    // the prepared catalogue.
    void initTestCase() {
        QVERIFY(tmp.isValid());
        QVERIFY(katalog.einrichten());
    }

    // For each kind the expected list holds 1000 reports followed by one end, 1001 notes in all. A
    // second end or a report after the end would make the list differ.
    void berichteKommenInReihenfolgeDannEinmalFertig() {
        for (const Art& art : ARTEN) {
            Aufzeichnung a;
            // The QPointer turns null when the object is destroyed. Nothing in the test deletes
            // the worker, so waiting for null also checks that it disposes of itself.
            QPointer<QThread> t = (this->*art.bauen)(a, Verhalten::Melden);
            t->start();
            // Deleted once its thread has finished: everything it sends has arrived.
            QTRY_VERIFY2(t.isNull(), qPrintable(art.name));
            QStringList soll;
            for (int i = 1; i <= BERICHTE; ++i) soll.append(art.bericht.arg(i));
            soll.append(art.fertig);
            QCOMPARE(a.ereignisse, soll);
            QVERIFY2(!a.fremder_thread, qPrintable(art.name));
        }
    }

    void engineFehlerEndetMitFehlschlagUndEinemEintrag() {
        // A copy, because the update worker joins only this test: its empty `bericht` marks it as
        // the kind that sends nothing on an error.
        QList<Art> arten = ARTEN;
        arten.append({QStringLiteral("UpdateThread"), &WorkersTest::update, {}, {}});
        for (const Art& art : arten) {
            const QString kopf = QStringLiteral("Thread %1:\n").arg(art.name);
            // The log is kept from one kind to the next, so the test compares the count before and
            // after, which must grow by exactly one.
            const qsizetype vorher = log_text().count(kopf);
            Aufzeichnung a;
            QPointer<QThread> t = (this->*art.bauen)(a, Verhalten::Werfen);
            t->start();
            QTRY_VERIFY2(t.isNull(), qPrintable(art.name));
            QStringList soll;
            // The update request fails silently: its end without `fertig` is all the window learns.
            if (!art.bericht.isEmpty())
                soll = QStringList{art.bericht.arg(1), art.bericht.arg(2), art.bericht.arg(3),
                                   QStringLiteral("gescheitert: Platte weg")};
            QCOMPARE(a.ereignisse, soll);
            const QString log = log_text();
            QCOMPARE(log.count(kopf), vorher + 1);
            // Searching from the last matching header onwards keeps an earlier worker's entry with
            // the same error text from satisfying the check.
            QVERIFY2(log.mid(log.lastIndexOf(kopf)).contains(QStringLiteral("DateisystemFehler: Platte weg")),
                     qPrintable(log));
        }
    }

    void echteAufrufeUndAbbruchVorDemStart() {
        {
            // The inner block ends the life of this connection before the workers start; the
            // source added through it is what the real scan and check then work with.
            index::Verbindung con = index::connect();
            const QString quelle = tmp.path() + QStringLiteral("/quelle");
            QVERIFY(QDir().mkpath(quelle));
            index::quelle_hinzufuegen(con, quelle);
        }
        for (bool abbrechen : {true, false}) {
            // Optional, so that an end that was never signalled stays distinguishable from one
            // that delivered false.
            std::optional<bool> abgebrochen, ok;
            QPointer<app::ScanThread> scan = new app::ScanThread;
            connect(scan, &app::ScanThread::fertig, this,
                    [&](const index::ScanErgebnis& e) { abgebrochen = e.abgebrochen; });
            QPointer<app::PruefThread> pruef = new app::PruefThread;
            connect(pruef, &app::PruefThread::fertig, this, [&](bool b) { ok = b; });
            if (abbrechen) {
                scan->abbruch.setzen();
                pruef->abbruch.setzen();
            }
            scan->start();
            pruef->start();
            QTRY_VERIFY(scan.isNull() && pruef.isNull());
            QCOMPARE(abgebrochen, std::optional<bool>(abbrechen));
            QCOMPARE(ok, std::optional<bool>(!abbrechen));
        }
        // The sort run opens its own connection on its thread.
        std::optional<int> erledigt;
        // An empty plan, so the real run has nothing to do and must report 0 entries done.
        QPointer<app::AusfuehrThread> ausf = new app::AusfuehrThread({}, false);
        connect(ausf, &app::AusfuehrThread::fertig, this, [&](int n, const QStringList&) { erledigt = n; });
        ausf->start();
        QTRY_VERIFY(ausf.isNull());
        QCOMPARE(erledigt, std::optional<int>(0));
        // So does the undo; with nothing logged it undoes nothing.
        erledigt.reset();
        QPointer<app::RueckgaengigThread> rueck = new app::RueckgaengigThread;
        connect(rueck, &app::AusfuehrThread::fertig, this, [&](int n, const QStringList&) { erledigt = n; });
        rueck->start();
        QTRY_VERIFY(rueck.isNull());
        QCOMPARE(erledigt, std::optional<int>(0));
    }

    // The import stops between files once the flag is set and still ends through `fertig`.
    void abgebrochenerImportEndetEinmalMitFertig() {
        // Atomic because the worker's thread writes it while the test's thread polls it.
        std::atomic<bool> laeuft{false};
        // Both kinds of end are noted in the one list, so comparing it with a single element rules
        // out a second `fertig` as well as a failure beside it.
        QStringList gesehen;
        QPointer<app::HandyThread> t = new app::HandyThread(
            QStringLiteral("/geraete/Pixel"), [&](const QString&, const index::Fortschritt& f, index::Abbruch* abbruch) {
                laeuft = true;
                handy::HandyErgebnis e;
                while (!abbruch->gesetzt()) {
                    f(QStringLiteral("Vom Handy kopieren"), ++e.kopiert, 0);
                    QThread::msleep(2);
                }
                e.abgebrochen = true;
                return e;
            });
        connect(t, &app::HandyThread::fertig, this, [&](const handy::HandyErgebnis& e) {
            gesehen << QStringLiteral("fertig %1").arg(e.abgebrochen);
        });
        connect(t, &app::HandyThread::gescheitert, this, [&](const QString&) { gesehen << QStringLiteral("gescheitert"); });
        QCOMPARE(t->kennung, QStringLiteral("/geraete/Pixel"));
        t->start();
        // Waiting for the engine call to be running makes sure the flag is set in the middle of
        // the import and not before its start.
        QTRY_VERIFY(laeuft);
        t->abbruch.setzen();
        QTRY_VERIFY(t.isNull());
        QCOMPARE(gesehen, QStringList{QStringLiteral("fertig 1")});
    }

    // Covers both answers of `laufende_beenden`: true when the workers stop within the given
    // milliseconds, false when one is still running at the end of them.
    void prozessendeSetztAbbruchUndWartetBegrenzt() {
        std::atomic<bool> laeuft{false};
        QPointer<app::ScanThread> folgsam =
            new app::ScanThread([&](const index::Fortschritt&, index::Abbruch* abbruch) {
                laeuft = true;
                while (!abbruch->gesetzt()) QThread::msleep(2);
                return index::ScanErgebnis{};
            });
        folgsam->start();
        QTRY_VERIFY(laeuft);
        // The test does not set this worker's flag itself. Its loop can end only because
        // `laufende_beenden` sets it.
        QVERIFY(app::laufende_beenden(5000));
        QVERIFY(folgsam->isFinished());

        // One that ignores its flag, as on a hung network share.
        QSemaphore frei;
        // Still true from the first worker; without this the wait below would pass before the
        // second one had entered its call.
        laeuft = false;
        QPointer<app::PruefThread> stur = new app::PruefThread([&](const index::Fortschritt&, index::Abbruch*) {
            laeuft = true;
            frei.acquire();
            return true;
        });
        stur->start();
        QTRY_VERIFY(laeuft);
        // The worker cannot react, so the call has to give up after about 100 ms, with the flag
        // set and the thread still running.
        QVERIFY(!app::laufende_beenden(100));
        QVERIFY(stur->abbruch.gesetzt());
        QVERIFY(stur->isRunning());
        // The worker has to be let go and awaited before the function returns, since its lambda
        // refers to `frei` and `laeuft` on this stack.
        frei.release();
        QTRY_VERIFY(stur.isNull() && folgsam.isNull());
    }

    // Uses a child process because the end of the process itself is tested. The exit code has to
    // be 3 whether the worker obeys or not.
    void haengenderWorkerHaeltDenProzessNichtAuf() {
        const QList<std::pair<QString, bool>> faelle = {{QStringLiteral("stur"), false},
                                                        {QStringLiteral("folgsam"), true}};
        for (const auto& [modus, aufgeraeumt] : faelle) {
            QProcess kind;
            kind.start(QStringLiteral(WORKERS_KIND), {modus});
            // The 30 seconds turn a child that hangs on its worker into a failed test instead of a
            // stuck run.
            QVERIFY(kind.waitForFinished(30000));
            QCOMPARE(kind.exitStatus(), QProcess::NormalExit);
            QCOMPARE(kind.exitCode(), 3);
            // Only a process whose workers all stopped runs its destructors.
            QCOMPARE(kind.readAllStandardOutput().contains("aufgeraeumt"), aufgeraeumt);
        }
    }
};

// Creates a QCoreApplication without a GUI, whose event loop is what delivers the queued signals
// during the `QTRY_` waits.
QTEST_GUILESS_MAIN(WorkersTest)
#include "workers_test.moc"
