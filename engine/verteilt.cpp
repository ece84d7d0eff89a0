/*
 * Spreads numbered pieces of work over a small thread pool. All threads, the caller's included,
 * run the same loop and claim the next index from one shared atomic counter. The first exception
 * is kept under a mutex, stops further claims and is thrown again after the join.
 */
#include "engine/verteilt_intern.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "crashlog/absturz.h"
#include "engine/qt_hauptthread.h"

namespace zv::index {

int _verteilt_threads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

void _verteilt(int n, const std::function<void(int)>& aufgabe, int threads) {
    threads = std::min(n, threads > 0 ? threads : _verteilt_threads());
    std::atomic<int> naechste{0};
    std::atomic<bool> halt{false};
    std::exception_ptr fehler;
    std::mutex sperre;
    const auto arbeiten = [&] {
        // The flag is tested before an index is claimed; pieces already running still finish.
        for (int i; !halt.load() && (i = naechste.fetch_add(1)) < n;) {
            try {
                aufgabe(i);
            } catch (...) {
                const std::lock_guard s(sperre);
                if (!fehler) fehler = std::current_exception();
                halt.store(true);
            }
        }
    };
    qt_hauptthread_festlegen();
    std::vector<std::thread> pool;
    // Starts at 1 because the caller is a worker too: n = 3 with 8 allowed gives two extra
    // threads.
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back([&] { absturz::bewachen(arbeiten); });
        } catch (const std::system_error&) {
            break;  // fewer threads then; the work is the same
        }
    }
    arbeiten();
    for (std::thread& t : pool) t.join();
    if (fehler) std::rethrow_exception(fehler);
}

}  // namespace zv::index
