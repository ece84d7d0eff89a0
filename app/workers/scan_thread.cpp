/*
 * Runs the scan call on its own thread and reports its progress and its one outcome as signals.
 */
#include "app/workers/scan_thread.h"

#include "app/shell/thread_rahmen.h"
#include "app/workers/zahl.h"

namespace zv::app {

ScanThread::ScanThread(Aufruf aufruf)
    : ArbeitsThread(QStringLiteral("ScanThread"), &abbruch), aufruf_(std::move(aufruf)) {}

void ScanThread::run() {
    const index::Fortschritt melden = [this](const QString& phase, qint64 n, qint64 gesamt) {
        emit fortschritt(phase, als_int(n), als_int(gesamt));
    };
    // The flag goes in by address, so setting it from another thread reaches the scan in progress.
    thread_rahmen([&] { return aufruf_(melden, &abbruch); },
                  [this](const index::ScanErgebnis& e) { emit fertig(e); },
                  [this](const QString& text) { emit gescheitert(text); });
}

}  // namespace zv::app
