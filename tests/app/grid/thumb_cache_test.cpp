/*
 * Drives ThumbCache with made-up generators, most of them held at a semaphore, so a test can
 * freeze the workers, look at the queue and the counters, and then let the calls run on. A request
 * goes in through holen(), is made on a pool thread, and its result reaches speicher and the
 * hoerer back on the GUI thread. Waiting is therefore done with the QTRY macros, which process
 * events while they poll; a plain sleep would hold the results up. The generators refer to locals
 * of the test, so those locals must outlive the last running call.
 */
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/grid/thumb_cache.h"

using namespace zv;
using app::ThumbCache;

namespace {

index::Datei datei(const QString& pfad) {
    index::Datei f;
    f.path = pfad;
    f.kind = QStringLiteral("image");
    return f;
}

// One solid colour, so pixel (0, 0) speaks for the whole picture, and 4 by 4 is the size the tests
// expect back.
QImage farbig(QRgb farbe) {
    QImage b(4, 4, QImage::Format_RGB32);
    b.fill(farbe);
    return b;
}

// A generator that holds every call at a gate until the test lets it pass,
// and notes which paths it was called with and how many ran at once.
class Tor {
public:
    explicit Tor(bool offen = false) {
        if (offen) oeffnen();
    }

    // The returned function keeps a bare pointer to this object. A Tor is declared before its
    // cache, and where the cache goes first, the test must wait for the workers before the Tor
    // leaves scope.
    app::Erzeuger erzeuger() {
        return [this](const index::Datei& f) {
            int version;
            {
                std::lock_guard<std::mutex> g(m_);
                aufrufe_.append(f.path);
                meiste_ = std::max(meiste_, ++laufend_);
                // Read before the gate, so a held call returns the content from its start even if
                // version_setzen() runs meanwhile. drehungWaehrendDerArbeit depends on this to get
                // an outdated picture.
                version = version_;
            }
            // Waits outside the lock. With m_ held here, a second call could not register,
            // laufend() would block the test, and four calls at once could never be seen.
            durch_.acquire();
            {
                std::lock_guard<std::mutex> g(m_);
                // Counted down before the throw and the empty return below, so a failing call
                // leaves laufend_ right as well.
                --laufend_;
            }
            if (f.path.startsWith(u"/fehler")) throw std::runtime_error("kaputt");
            if (f.path.startsWith(u"/leer")) return QImage();
            return farbig(version ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        };
    }
    void durchlassen(int n) { durch_.release(n); }
    // Far more permits than the calls of a test use up, so from here on acquire() returns at once,
    // also for calls that start later.
    void oeffnen() { durch_.release(1 << 30); }
    QStringList aufrufe() const {
        std::lock_guard<std::mutex> g(m_);
        return aufrufe_;
    }
    int laufend() const {
        std::lock_guard<std::mutex> g(m_);
        return laufend_;
    }
    int meiste() const {
        std::lock_guard<std::mutex> g(m_);
        return meiste_;
    }
    // What the file holds from now on: 1 after a rotation.
    void version_setzen(int v) {
        std::lock_guard<std::mutex> g(m_);
        version_ = v;
    }

private:
    mutable std::mutex m_;
    QSemaphore durch_;
    QStringList aufrufe_;
    int laufend_ = 0, meiste_ = 0, version_ = 0;
};

// Reads the state afresh each time, as QTRY_COMPARE needs, which evaluates its expression again on
// every poll.
int arbeiter(ThumbCache& c) { return c._lage().arbeiter; }

}  // namespace

class ThumbCacheTest : public QObject {
    Q_OBJECT

private slots:
    void neuesteZuerst() {
        Tor tor;
        ThumbCache cache(tor.erzeuger());
        // Four requests occupy the four workers, and the gate holds them there, so what is asked
        // next has to wait in the queue.
        for (const char* p : {"/w1", "/w2", "/w3", "/w4"}) QVERIFY(!cache.holen(datei(QString::fromLatin1(p))));
        QTRY_COMPARE(tor.laufend(), 4);
        for (const char* p : {"/a", "/b", "/c"}) QVERIFY(!cache.holen(datei(QString::fromLatin1(p))));
        QCOMPARE(arbeiter(cache), 4);  // a miss with four counted starts none
        // Asked again while waiting: nothing queued twice, the place kept.
        QVERIFY(!cache.holen(datei(QStringLiteral("/a"))));
        QCOMPARE(int(cache._lage().wartend.size()), 3);
        QCOMPARE(cache._lage().wartend.front().path, QStringLiteral("/a"));
        // One permit at a time: one held call ends, its worker takes the next request, and the
        // list grows to 5, 6, then 7. Released together, several workers would take requests at
        // once and the recorded order would depend on the scheduler.
        for (int n = 5; n <= 7; ++n) {
            tor.durchlassen(1);
            QTRY_COMPARE(int(tor.aufrufe().size()), n);
        }
        // The first four entries are skipped because the workers may have recorded /w1 to /w4 in
        // any order. The rest shows that requests are taken from the back of wartend, the newest
        // first.
        QCOMPARE(tor.aufrufe().mid(4), (QStringList{"/c", "/b", "/a"}));
        tor.oeffnen();
        QTRY_VERIFY(cache.speicher.enthaelt(QStringLiteral("/a")));
        QTRY_COMPARE(arbeiter(cache), 0);
        QVERIFY(cache.in_arbeit.isEmpty());
        QVERIFY(cache.holen(datei(QStringLiteral("/a"))).has_value());
    }

    void ueberMaxWartendFaelltDieAelteste() {
        Tor tor;
        ThumbCache cache(tor.erzeuger());
        for (int i = 0; i < 4; ++i) cache.holen(datei(QStringLiteral("/w%1").arg(i)));
        QTRY_COMPARE(tor.laufend(), 4);
        // Runs up to and including MAX_WARTEND, so one request more than the queue holds: /p0
        // falls out at the front and /p1 becomes the oldest.
        for (int i = 0; i <= ThumbCache::MAX_WARTEND; ++i) cache.holen(datei(QStringLiteral("/p%1").arg(i)));
        QCOMPARE(int(cache._lage().wartend.size()), ThumbCache::MAX_WARTEND);
        QCOMPARE(cache._lage().wartend.front().path, QStringLiteral("/p1"));
        // A dropped request must leave in_arbeit too, or asking for it again would count as
        // already queued and do nothing.
        QVERIFY(!cache.in_arbeit.contains(QStringLiteral("/p0")));
        // The dropped one can be asked for again; it then drops the next oldest.
        cache.holen(datei(QStringLiteral("/p0")));
        QCOMPARE(cache._lage().wartend.back().path, QStringLiteral("/p0"));
        QCOMPARE(cache._lage().wartend.front().path, QStringLiteral("/p2"));
        QCOMPARE(cache.in_arbeit.size(), 4 + ThumbCache::MAX_WARTEND);
        tor.oeffnen();
        // The four held ones plus a full queue. /p0 was dropped once but came back, so /p1 is the
        // one that is never made.
        QTRY_COMPARE(int(tor.aufrufe().size()), 4 + ThumbCache::MAX_WARTEND);
        QTRY_COMPARE(arbeiter(cache), 0);
        QVERIFY(!tor.aufrufe().contains(QStringLiteral("/p1")));
    }

    void ohneBildEinLeeresPixmapUndKeinNeuerVersuch() {
        Tor tor(true);
        ThumbCache cache(tor.erzeuger());
        QStringList gehoert;
        QObject verschwindet;
        auto* weg = new QObject;
        // A failed QVERIFY in here only leaves the lambda, before the append, so the count of six
        // below is missed as well.
        cache.hoerer.emplace_back([&](const QString& p) {
            // What a listener finds: the picture stored, the request done.
            QVERIFY(cache.speicher.enthaelt(p));
            QVERIFY(!cache.in_arbeit.contains(p));
            gehoert.append(p);
        });
        // With a context object given, the listener is tied to its life: weg is deleted before the
        // first result, so this one must be passed over.
        cache.hoerer.emplace_back(weg, [&](const QString&) { QFAIL("listener of a destroyed object"); });
        delete weg;
        cache.hoerer.emplace_back(&verschwindet, [&](const QString& p) { gehoert.append(QStringLiteral("2:") + p); });

        for (const char* p : {"/fehler.jpg", "/leer.jpg", "/gut.jpg"}) QVERIFY(!cache.holen(datei(QString::fromLatin1(p))));
        // Three paths times the two listeners still alive. The thrown error and the empty picture
        // are announced just like the good one.
        QTRY_COMPARE(int(gehoert.size()), 6);
        for (int i = 0; i < 3; ++i) {
            for (const char* p : {"/fehler.jpg", "/leer.jpg"}) {
                const std::optional<QPixmap> bild = cache.holen(datei(QString::fromLatin1(p)));
                QVERIFY(bild.has_value());
                QVERIFY(bild->isNull());
            }
            const std::optional<QPixmap> gut = cache.holen(datei(QStringLiteral("/gut.jpg")));
            QVERIFY(gut.has_value());
            QCOMPARE(gut->size(), QSize(4, 4));
        }
        // Idle: no worker runs and no request is open.
        QTRY_VERIFY(arbeiter(cache) == 0 && cache.in_arbeit.isEmpty());
        QCOMPARE(tor.aufrufe().size(), 3);  // never tried again
        QCOMPARE(gehoert.size(), 6);
        // Which path finishes first is open, so the check only asks that the first two entries
        // belong to the same path, in the order the listeners were added.
        QCOMPARE(gehoert.mid(0, 2), (QStringList{gehoert[0], QStringLiteral("2:") + gehoert[0]}));
    }

    void speicherBehaeltDieDreitausendZuletztGebrauchten() {
        ThumbCache cache([](const index::Datei&) { return QImage(); });
        const QImage bild = farbig(qRgb(1, 2, 3));
        // Hands the results in directly, without workers, so the order of arrival, and with it the
        // order of age, is exact.
        for (int i = 0; i < ThumbCache::MAX_SPEICHER; ++i) cache._angekommen(QStringLiteral("/p%1").arg(i), bild);
        QCOMPARE(cache.speicher.size(), ThumbCache::MAX_SPEICHER);
        QVERIFY(cache.holen(datei(QStringLiteral("/p0"))));  // now the most recently used
        cache._angekommen(QStringLiteral("/neu"), bild);
        QCOMPARE(cache.speicher.size(), ThumbCache::MAX_SPEICHER);
        QVERIFY(cache.speicher.enthaelt(QStringLiteral("/p0")));
        QVERIFY(!cache.speicher.enthaelt(QStringLiteral("/p1")));
        QVERIFY(cache.speicher.enthaelt(QStringLiteral("/neu")));
        // A second arrival for a stored path replaces it in its place.
        cache._angekommen(QStringLiteral("/p2"), QImage());
        cache._angekommen(QStringLiteral("/neu2"), bild);
        QVERIFY(!cache.speicher.enthaelt(QStringLiteral("/p2")));
        QVERIFY(cache.speicher.enthaelt(QStringLiteral("/p3")));
        // After the rotation drops an entry, the next request queues afresh.
        cache.entfernen(QStringLiteral("/p5"));
        QVERIFY(!cache.holen(datei(QStringLiteral("/p5"))));
        QVERIFY(cache.in_arbeit.contains(QStringLiteral("/p5")));
    }

    void keinVerlorenesAufweckenUndHoechstensVier() {
        std::atomic<int> laufend{0}, meiste{0};
        ThumbCache cache([&](const index::Datei& f) {
            const int jetzt = ++laufend;
            // Raises the maximum without a lock: a failed exchange loads the current value into m,
            // and the loop ends once the value is stored or another thread has set one at least as
            // high.
            for (int m = meiste.load(); jetzt > m && !meiste.compare_exchange_weak(m, jetzt);) {
            }
            // Now and then slow, so workers stop and start in every order.
            if (f.path.endsWith(u'7')) std::this_thread::sleep_for(std::chrono::microseconds(200));
            --laufend;
            return farbig(qRgb(9, 9, 9));
        });
        int angekommen = 0;
        cache.hoerer.emplace_back([&](const QString&) { ++angekommen; });
        constexpr int N = 20000;
        // A fixed seed gives the same bursts on every run; only the thread timing varies.
        QRandomGenerator zufall(11);
        for (int gefragt = 0; gefragt < N;) {
            // Bursts of 1 to 6 requests, with no more than 390 open at a time. A request dropped
            // from a full queue would never arrive, and angekommen would then stay below N.
            for (int schub = 1 + int(zufall.bounded(6)); schub > 0 && gefragt < N && gefragt - angekommen < 390; --schub)
                cache.holen(datei(QStringLiteral("/f%1").arg(gefragt++)));
            // Arrivals are counted only while events are processed. At 390 open requests the burst
            // loop adds nothing, so the outer loop keeps coming here until a result is in.
            if (zufall.bounded(4) == 0 || gefragt - angekommen >= 390) QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(angekommen, N, 60000);
        QTRY_COMPARE(arbeiter(cache), 0);
        QVERIFY(meiste.load() <= 4);
        QVERIFY(cache.in_arbeit.isEmpty());
        QCOMPARE(cache.speicher.size(), ThumbCache::MAX_SPEICHER);
    }

    void zerstoerenKehrtSofortZurueck() {
        Tor tor;
        // Should the destructor wait for the gate, this opens it after a while and the test fails.
        std::mutex m;
        std::condition_variable cv;
        bool fertig = false, eingegriffen = false;
        std::thread waechter([&] {
            std::unique_lock<std::mutex> g(m);
            // False means the time ran out without fertig, so the destructor is probably stuck;
            // opening the gate lets the test end and report it instead of hanging.
            if (!cv.wait_for(g, std::chrono::seconds(20), [&] { return fertig; })) {
                eingegriffen = true;
                tor.oeffnen();
            }
        });

        auto cache = std::make_unique<ThumbCache>(tor.erzeuger());
        int gehoert = 0;
        cache->hoerer.emplace_back([&](const QString&) { ++gehoert; });
        for (int i = 0; i < 300; ++i) cache->holen(datei(QStringLiteral("/f%1").arg(i)));
        QTRY_COMPARE(tor.laufend(), 4);
        QCOMPARE(int(cache->_lage().wartend.size()), 296);
        // Results already made and on their way to the GUI thread go with the cache.
        cache->_angekommen(QStringLiteral("/schon"), farbig(0));
        QCOMPARE(gehoert, 1);
        // Becomes null when the pool is deleted, which can be watched even after the cache itself
        // is gone.
        const QPointer<QThreadPool> pool(cache->_lage().pool);

        cache.reset();
        QCOMPARE(tor.laufend(), 4);  // returned while all four were still making theirs
        tor.oeffnen();
        // Needed before the end of the test too: the workers still use tor, which must not be
        // destroyed under them.
        QTRY_VERIFY(pool.isNull());  // the last worker out handed the pool back
        // Of the 300 requests only the four held ones were made; the 296 waiting went with the
        // cache, and no listener heard the late results.
        QCOMPARE(tor.aufrufe().size(), 4);
        QCOMPARE(gehoert, 1);
        {
            std::lock_guard<std::mutex> g(m);
            // Set under the lock, so the change cannot slip in between the watcher's check and its
            // going to sleep, where the notify would be lost.
            fertig = true;
        }
        cv.notify_one();
        waechter.join();
        QVERIFY(!eingegriffen);
    }

    void zerstoerenOhneArbeitUndNachDemSchliessen() {
        Tor tor;
        auto cache = std::make_unique<ThumbCache>(tor.erzeuger());
        for (int i = 0; i < 10; ++i) cache->holen(datei(QStringLiteral("/f%1").arg(i)));
        QTRY_COMPARE(tor.laufend(), 4);
        // The window's close: the queue dropped, then the pool waited for.
        cache->anhalten();
        QVERIFY(!cache->warten(10));  // bounded: the four still wait at the gate
        tor.oeffnen();
        QVERIFY(cache->warten(3000));
        QCOMPARE(tor.aufrufe().size(), 4);
        QCOMPARE(arbeiter(*cache), 0);
        cache.reset();
        // A cache that never ran anything goes just as well.
        ThumbCache leer(tor.erzeuger());
    }

    void drehungWaehrendDerArbeit() {
        // Both ways share one signature, so the lambdas capture nothing and the second ignores its
        // path.
        const struct {
            const char* name;
            void (*drehen)(ThumbCache&, const QString&);
        } wege[] = {
            {"one file", [](ThumbCache& c, const QString& p) { c.entfernen(p); }},
            {"undo: all", [](ThumbCache& c, const QString&) { c.leeren(); }},
        };
        for (const auto& weg : wege) {
            Tor tor;
            ThumbCache cache(tor.erzeuger());
            QStringList gehoert;
            cache.hoerer.emplace_back([&](const QString& p) { gehoert.append(p); });
            const QString p = QStringLiteral("/bild.jpg");
            cache.holen(datei(p));
            cache.holen(datei(QStringLiteral("/wartet.jpg")));
            QTRY_COMPARE(tor.laufend(), 2);
            // Turned on disk while its old content is being made.
            tor.version_setzen(1);
            weg.drehen(cache, p);
            tor.oeffnen();
            QTRY_VERIFY2(cache.speicher.enthaelt(p), weg.name);
            QCOMPARE(cache.speicher.wert(p)->toImage().pixel(0, 0), qRgb(0, 0, 255));
            // The first result is thrown away and the path made once more. The listeners hear of
            // it once, for the blue picture, so the outdated one is never announced.
            QCOMPARE(tor.aufrufe().count(p), 2);
            QTRY_COMPARE(arbeiter(cache), 0);
            QCOMPARE(gehoert.count(p), 1);
            QVERIFY(cache.in_arbeit.isEmpty());
        }
    }
};

QTEST_MAIN(ThumbCacheTest)
#include "thumb_cache_test.moc"
