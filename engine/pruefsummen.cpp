#include "engine/pruefsummen_intern.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "crashlog/absturz.h"
#include "engine/fehler.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog.h"
#include "engine/phash_intern.h"
#include "engine/qt_hauptthread.h"
#include "languages/sprache.h"
#include "platform/dateiinfo.h"

namespace zv::index {

namespace {

constexpr qsizetype BATCH = 25;

struct Auftrag {
    qint64 id;
    QString path;
};

// A fixed number of threads working through jobs 0 … n-1; results are taken
// in job order. Destroying the pool hands out no further job and joins every
// thread, so no worker outlives the pass, also when the pass ends by an error.
class Pool {
public:
    Pool(int threads, qsizetype n, std::function<QString(qsizetype)> job)
        : job_(std::move(job)), werte_(static_cast<std::size_t>(n)), fertig_(static_cast<std::size_t>(n), 0), n_(n) {
        qt_hauptthread_festlegen();
        threads_.reserve(static_cast<std::size_t>(threads));
        try {
            // Each job catches everything itself (see eins). Should anything still
            // escape a worker, the crash log records it and the pass fails instead
            // of waiting for a result that never comes.
            for (int t = 0; t < threads; ++t)
                threads_.emplace_back([this] {
                    bool sauber = false;
                    absturz::bewachen([&] {
                        arbeiten();
                        sauber = true;
                    });
                    if (!sauber) {
                        {
                            std::lock_guard sperre(m_);
                            kaputt_ = true;
                        }
                        cv_.notify_all();
                    }
                });
        } catch (...) {
            anhalten();
            throw;
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { anhalten(); }

    QString ergebnis(qsizetype i) {
        std::unique_lock sperre(m_);
        cv_.wait(sperre, [&] { return fertig_[static_cast<std::size_t>(i)] != 0 || kaputt_; });
        if (fertig_[static_cast<std::size_t>(i)] == 0)
            throw DateisystemFehler(QStringLiteral("a worker of the checksum pass failed"));
        return std::move(werte_[static_cast<std::size_t>(i)]);
    }

private:
    void arbeiten() {
        for (;;) {
            if (stopp_.load()) return;
            const qsizetype i = naechster_.fetch_add(1);
            if (i >= n_) return;
            QString wert = job_(i);
            {
                std::lock_guard sperre(m_);
                werte_[static_cast<std::size_t>(i)] = std::move(wert);
                fertig_[static_cast<std::size_t>(i)] = 1;
            }
            cv_.notify_all();
        }
    }

    void anhalten() noexcept {
        stopp_.store(true);
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }

    std::function<QString(qsizetype)> job_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<QString> werte_;
    std::vector<char> fertig_;
    const qsizetype n_;
    std::atomic<qsizetype> naechster_{0};
    std::atomic<bool> stopp_{false};
    bool kaputt_ = false;  // a worker ended by an error; guarded by m_
    std::vector<std::thread> threads_;
};

using Rechnung = std::function<std::optional<QString>(const QString& pfad, const Abbruch& abbruch)>;

// One file: its value, "-" when it exists and the computation failed, or
// empty when nothing is to be stored (cancelled, cut short, file missing).
QString eins(const Auftrag& auftrag, const Rechnung& rechnung, const Abbruch& abbruch) noexcept {
    if (abbruch.gesetzt()) return {};
    try {
        try {
            return rechnung(auftrag.path, abbruch).value_or(QString());
        } catch (...) {
            // An offline source is no damage: leave the file to a pass that can see it.
            if (!platform::datei_info(auftrag.path)) return {};
            return _FEHLGESCHLAGEN;
        }
    } catch (...) {
        return _FEHLGESCHLAGEN;
    }
}

QList<Auftrag> auswahl(Verbindung& con, const char* sql) {
    QList<Auftrag> liste;
    Abfrage a = con.abfrage(sql);
    while (a.naechste()) liste.append({a.ganz("id"), a.text("path")});
    return liste;
}

struct Durchgang {
    QList<Auftrag> liste;
    const char* update;
    QString text;
    Rechnung rechnung;
};

void durchlaufen(Verbindung& con, const Durchgang& d, const Fortschritt& fortschritt, const Abbruch& abbruch,
                 int threads) {
    const qsizetype n = d.liste.size();
    if (n == 0) return;
    Pool pool(threads, n, [&](qsizetype i) { return eins(d.liste[i], d.rechnung, abbruch); });
    std::vector<std::pair<qint64, QString>> offen;
    for (qsizetype i = 1; i <= n; ++i) {
        QString wert = pool.ergebnis(i - 1);
        if (!wert.isEmpty()) offen.emplace_back(d.liste[i - 1].id, std::move(wert));
        if (i % BATCH == 0 || i == n) {
            // The write lock is taken only here, after the batch's files were read.
            for (const auto& [id, w] : offen) con.ausfuehren(d.update, {w, id});
            con.commit();
            offen.clear();
            if (fortschritt) fortschritt(d.text, i, n);
        }
    }
}

}  // namespace

const _Rechner& _RECHNER() {
    static const _Rechner rechner{
        [](const QString& pfad, const Abbruch& abbruch) { return _sha256(pfad, abbruch); },
        [](const QString& pfad) { return _phash(pfad); },
    };
    return rechner;
}

bool _pruefsummen(const Fortschritt& fortschritt, Abbruch* abbruch, int threads, const _Rechner& rechner) {
    if (threads < 1) throw UngueltigFehler(QStringLiteral("the checksum pass needs at least one thread"));
    Abbruch eigenes;
    const Abbruch& flag = abbruch ? *abbruch : eigenes;

    Verbindung con = connect();
    const Durchgang durchgaenge[] = {
        {auswahl(con, _AUSWAHL_SHA256), "UPDATE files SET sha256=? WHERE id=?", sprache::t(QStringLiteral("Prüfsummen")),
         rechner.sha256},
        {auswahl(con, _AUSWAHL_PHASH), "UPDATE files SET phash=? WHERE id=?", sprache::t(QStringLiteral("Bildabdrücke")),
         [&](const QString& pfad, const Abbruch&) -> std::optional<QString> { return rechner.phash(pfad); }},
    };
    for (const Durchgang& d : durchgaenge) {
        durchlaufen(con, d, fortschritt, flag, threads);
        if (flag.gesetzt()) break;
    }
    con.commit();
    return !flag.gesetzt();
}

bool pruefsummen(const Fortschritt& fortschritt, Abbruch* abbruch, int threads) {
    return _pruefsummen(fortschritt, abbruch, threads, _RECHNER());
}

}  // namespace zv::index
