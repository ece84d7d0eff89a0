#include "engine/datum_leser_intern.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "crashlog/absturz.h"
#include "engine/exif.h"
#include "engine/fortschritt.h"
#include "engine/qt_hauptthread.h"

namespace zv::index {

struct _Vorleser::Zustand {
    const std::vector<const MedienDatei*>& dateien;
    const size_t stapel;
    const size_t voraus;  // batches read ahead of the one handed out
    const Abbruch& abbruch;
    const DatumLeser leser;

    mutable std::mutex sperre;
    std::condition_variable weiter;  // readers: more files may be taken
    std::condition_variable gelesen;  // caller: a file is done or the readers stopped
    std::vector<std::optional<DatumErgebnis>> ergebnisse;
    size_t naechste = 0;  // the next file to take
    size_t grenze = 0;  // files before it may be taken
    size_t ausgegeben = 0;  // batches handed out
    int in_arbeit = 0;
    bool gestoppt = false;  // no file is taken any more
    std::exception_ptr fehler;
    size_t fehler_bei = 0;
    std::vector<std::thread> pool;

    Zustand(const std::vector<const MedienDatei*>& d, size_t s, size_t v, const Abbruch& a, const DatumLeser& l)
        : dateien(d), stapel(std::max<size_t>(s, 1)), voraus(std::max<size_t>(v, 1)), abbruch(a), leser(l),
          ergebnisse(d.size()) {}

    void arbeiten() {
        std::unique_lock<std::mutex> l(sperre);
        for (;;) {
            if (!gestoppt && abbruch.gesetzt()) {
                gestoppt = true;
                gelesen.notify_all();
            }
            if (gestoppt || naechste >= dateien.size()) return;
            if (naechste >= grenze) {
                weiter.wait(l);
                continue;
            }
            const size_t i = naechste++;
            ++in_arbeit;
            l.unlock();
            std::optional<DatumErgebnis> e;
            std::exception_ptr f;
            try {
                const MedienDatei& d = *dateien[i];
                e = leser(d.pfad, d.art, d.mtime);
            } catch (...) {
                f = std::current_exception();
            }
            l.lock();
            --in_arbeit;
            if (f) {
                // The earliest file's error: the batches before it are still handed out whole.
                if (!fehler || i < fehler_bei) fehler = f, fehler_bei = i;
                gestoppt = true;
            } else {
                ergebnisse[i] = std::move(e);
            }
            gelesen.notify_all();
        }
    }

    std::pair<size_t, size_t> stapel_bei(size_t k) const {
        const size_t von = std::min(k * stapel, dateien.size());
        return {von, std::min(von + stapel, dateien.size())};
    }

    bool fertig(size_t von, size_t bis) const {
        if (gestoppt && in_arbeit == 0) return true;
        for (size_t i = von; i < bis; ++i)
            if (!ergebnisse[i]) return false;
        return true;
    }

    void anhalten() {
        {
            const std::lock_guard<std::mutex> l(sperre);
            gestoppt = true;
        }
        weiter.notify_all();
        for (std::thread& t : pool)
            if (t.joinable()) t.join();
    }
};

_Vorleser::_Vorleser(const std::vector<const MedienDatei*>& dateien, size_t stapel, const Abbruch& abbruch,
                     const DatumLeser& leser, int threads, size_t voraus)
    : z_(std::make_unique<Zustand>(dateien, stapel, voraus, abbruch, leser)) {
    exiv2_einrichten();  // once, before any thread reads metadata
    qt_hauptthread_festlegen();  // not a reader that ends with this run
    // The first batch and those after it.
    z_->grenze = std::min(dateien.size(), (1 + z_->voraus) * z_->stapel);
    const size_t n = std::min(static_cast<size_t>(std::max(threads, 1)), dateien.size());
    z_->pool.reserve(n);
    try {
        for (size_t t = 0; t < n; ++t) z_->pool.emplace_back([z = z_.get()] { absturz::bewachen([z] { z->arbeiten(); }); });
    } catch (...) {
        z_->anhalten();
        throw;
    }
}

_Vorleser::~_Vorleser() { z_->anhalten(); }

std::vector<DatumErgebnis> _Vorleser::naechster() {
    Zustand& z = *z_;
    std::unique_lock<std::mutex> l(z.sperre);
    const auto [von, bis] = z.stapel_bei(z.ausgegeben++);
    // While the caller writes this batch, the next ones are read.
    z.grenze = std::max(z.grenze, std::min(bis + z.voraus * z.stapel, z.dateien.size()));
    z.weiter.notify_all();
    z.gelesen.wait(l, [&] { return z.fertig(von, bis); });
    if (z.fehler && z.fehler_bei < bis) {
        const std::exception_ptr f = z.fehler;
        l.unlock();
        z.anhalten();
        std::rethrow_exception(f);
    }
    std::vector<DatumErgebnis> aus;
    aus.reserve(bis - von);
    for (size_t i = von; i < bis && z.ergebnisse[i]; ++i) aus.push_back(std::move(*z.ergebnisse[i]));
    return aus;
}

bool _Vorleser::bereit() const {
    const std::lock_guard<std::mutex> l(z_->sperre);
    const auto [von, bis] = z_->stapel_bei(z_->ausgegeben);
    return z_->fertig(von, bis);
}

}  // namespace zv::index
