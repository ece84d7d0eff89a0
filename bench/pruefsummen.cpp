// zv-bench pruef: the checksum pass over the catalogue; zv-bench phash: the
// perceptual hash of single files, on a pool like the pass's.

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/befehl.h"
#include "crashlog/absturz.h"
#include "engine/index.h"
#include "engine/phash_intern.h"
#include "engine/pruefsummen_intern.h"
#include "engine/qt_hauptthread.h"
#include "languages/sprache.h"

namespace zv::bench {
namespace {

// Measures the two hashing jobs of the engine. One command runs the checksum pass over the
// catalogue: it first counts the files and bytes due, then splits the elapsed time between digests
// and perceptual hashes by watching the progress text. The other hashes the named files on its own
// pool of threads and gives one result for each file, in input order, before the totals.
struct Umfang {
    qint64 dateien = 0, bytes = 0;
};

// What a pass will read, by the pass's own selection.
Umfang umfang(index::Verbindung& con, const char* auswahl) {
    // The selection has to deliver a column id; others are dropped by the inner SELECT. SUM over
    // no rows is NULL, which COALESCE turns into 0.
    const QByteArray sql = QByteArrayLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(size), 0) AS b FROM files WHERE id IN "
                                             "(SELECT id FROM (") + auswahl + "))";
    index::Abfrage a = con.abfrage(sql.constData());
    // An aggregate without GROUP BY yields exactly one row, even for an empty selection.
    a.naechste();
    return {a.ganz("n"), a.ganz("b")};
}

int pruef_befehl(const QStringList& args, QJsonObject& aus) {
    int threads = 4;
    if (args.size() == 2 && args[0] == u"--threads") {
        bool ok = false;
        threads = args[1].toInt(&ok);
        if (!ok || threads < 1) return 2;
    } else if (!args.isEmpty()) {
        return 2;
    }
    Umfang sha, phash;
    {
        // The block closes this connection before the pass starts.
        index::Verbindung con = index::connect();
        sha = umfang(con, index::_AUSWAHL_SHA256);
        phash = umfang(con, index::_AUSWAHL_PHASH);
    }
    // Progress reports are told apart by this translated text, so it has to match the one the pass
    // uses for its digests.
    const QString erste = sprache::t(QStringLiteral("Prüfsummen"));
    QElapsedTimer uhr;
    uhr.start();
    qint64 sha_ende = 0;  // ns at the last report of the digest pass
    const bool fertig = index::pruefsummen(
        [&](const QString& text, qint64, qint64) {
            // Each digest report overwrites the last. With reports at 1.2 and 3.0 s and 5.0 s in
            // all, digests get 3.0 s and perceptual hashes 2.0 s. Without any such report the
            // whole time goes to the latter.
            if (text == erste) sha_ende = uhr.nsecsElapsed();
        },
        nullptr, threads);
    const double gesamt = uhr.nsecsElapsed() / 1e9;
    const double t_sha = sha_ende / 1e9, t_phash = gesamt - t_sha;
    aus[QStringLiteral("threads")] = threads;
    aus[QStringLiteral("dateien")] = sha.dateien + phash.dateien;
    aus[QStringLiteral("bytes")] = sha.bytes + phash.bytes;
    aus[QStringLiteral("pruefsummen_dateien")] = sha.dateien;
    aus[QStringLiteral("pruefsummen_bytes")] = sha.bytes;
    // Megabytes of a million bytes: 600 million bytes in 3 s give 200. A time of 0 gives 0 instead
    // of a division by zero.
    aus[QStringLiteral("pruefsummen_mb_pro_s")] = t_sha > 0 ? sha.bytes / 1e6 / t_sha : 0.0;
    aus[QStringLiteral("bilder")] = phash.dateien;
    aus[QStringLiteral("bilder_pro_s")] = t_phash > 0 ? phash.dateien / t_phash : 0.0;
    // A file chosen by both selections counts twice, once for each job.
    aus[QStringLiteral("mb_pro_s")] = gesamt > 0 ? (sha.bytes + phash.bytes) / 1e6 / gesamt : 0.0;
    aus[QStringLiteral("abgeschlossen")] = fertig;
    return 0;
}

struct PhashWert {
    QString phash, fehler;
    bool gescheitert = false;
};

// The files on a pool of `threads` workers, as the checksum pass hashes them;
// results in input order.
std::vector<PhashWert> phash_pool(const QStringList& dateien, int threads) {
    // Full size from the start, so the vector never moves while the workers write, each to its own
    // elements and without a lock.
    std::vector<PhashWert> werte(static_cast<std::size_t>(dateien.size()));
    std::atomic<qsizetype> naechste{0};
    index::qt_hauptthread_festlegen();
    std::vector<std::thread> pool;
    // No more threads than files, as the rest would find nothing to do.
    for (int t = 0; t < std::min<qsizetype>(threads, dateien.size()); ++t)
        pool.emplace_back([&] {
            absturz::bewachen([&] {
                // fetch_add hands out each index once; a worker stops at the first one past the
                // end.
                for (qsizetype i; (i = naechste.fetch_add(1)) < dateien.size();) {
                    PhashWert& w = werte[static_cast<std::size_t>(i)];
                    // Caught for each file, so one bad image doesn't stop the rest. An exception
                    // that leaves a thread's function would end the process.
                    try {
                        w.phash = index::_phash(dateien[i]);
                    } catch (const std::exception& e) {
                        w.phash = index::_FEHLGESCHLAGEN;
                        w.fehler = QString::fromUtf8(e.what());
                        w.gescheitert = true;
                    }
                }
            });
        });
    // The workers hold references to the locals here, so all must have finished before the
    // function returns.
    for (std::thread& t : pool) t.join();
    return werte;
}

int phash_befehl(const QStringList& args, QJsonObject& aus) {
    // hardware_concurrency may return 0 when the number is unknown; then one thread is used.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    QStringList dateien = args;
    // The option is recognised only in front of the files.
    if (dateien.size() >= 2 && dateien[0] == u"--threads") {
        bool ok = false;
        threads = dateien[1].toInt(&ok);
        if (!ok || threads < 1) return 2;
        dateien = dateien.mid(2);
    }
    if (dateien.isEmpty()) return 2;
    QElapsedTimer uhr;
    uhr.start();
    const std::vector<PhashWert> werte = phash_pool(dateien, threads);
    // Taken before the output, so that the rate covers hashing only.
    const qint64 rechnen = uhr.nsecsElapsed();
    int fehler = 0;
    for (qsizetype i = 0; i < dateien.size(); ++i) {
        const PhashWert& w = werte[static_cast<std::size_t>(i)];
        QJsonObject z{{"datei", dateien[i]}, {"phash", w.phash}};
        if (w.gescheitert) {
            z[QStringLiteral("fehler")] = w.fehler;
            ++fehler;
        }
        zeile(z);
    }
    aus[QStringLiteral("bilder")] = static_cast<int>(dateien.size());
    aus[QStringLiteral("fehlgeschlagen")] = fehler;
    // Failed files count too: 120 files in 1.5 s give 80, whatever their results.
    aus[QStringLiteral("bilder_pro_s")] = rechnen > 0 ? dateien.size() / (rechnen / 1e9) : 0.0;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("pruef"), QStringLiteral("[--threads N]"), pruef_befehl);
ZV_BEFEHL(QStringLiteral("phash"), QStringLiteral("[--threads N] FILE..."), phash_befehl);

}  // namespace zv::bench
