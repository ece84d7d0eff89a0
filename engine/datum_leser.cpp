#include "engine/datum_leser.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "crashlog/absturz.h"
#include "engine/exif.h"
#include "engine/fortschritt.h"
#include "engine/qt_hauptthread.h"

namespace zv::index {

std::vector<DatumErgebnis> _daten_lesen(const std::vector<const MedienDatei*>& stapel, const Abbruch& abbruch,
                                        const DatumLeser& leser, int threads) {
    exiv2_einrichten();  // once, before any thread reads metadata
    qt_hauptthread_festlegen();  // not a reader that ends with this batch
    std::vector<std::optional<DatumErgebnis>> ergebnisse(stapel.size());
    std::atomic<size_t> naechste{0};
    std::atomic<bool> halt{false};
    std::exception_ptr fehler;
    std::mutex fehler_sperre;

    const auto arbeiten = [&] {
        for (;;) {
            if (halt.load() || abbruch.gesetzt()) return;
            const size_t i = naechste.fetch_add(1);
            if (i >= stapel.size()) return;
            try {
                const MedienDatei& d = *stapel[i];
                ergebnisse[i] = leser(d.pfad, d.art, d.mtime);
            } catch (...) {
                const std::lock_guard<std::mutex> s(fehler_sperre);
                if (!fehler) fehler = std::current_exception();
                halt.store(true);
                return;
            }
        }
    };
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), stapel.size()));
    if (n <= 1) {
        arbeiten();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(n));
        for (int t = 0; t < n; ++t) pool.emplace_back([&] { absturz::bewachen(arbeiten); });
        for (std::thread& t : pool) t.join();
    }
    if (fehler) std::rethrow_exception(fehler);

    std::vector<DatumErgebnis> fertig;
    fertig.reserve(stapel.size());
    for (auto& e : ergebnisse) {
        if (!e) break;
        fertig.push_back(std::move(*e));
    }
    return fertig;
}

}  // namespace zv::index
