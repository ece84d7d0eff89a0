/*
 * Runs the import call for one device and reports its progress, result or error as signals.
 */
#include "app/workers/handy_thread.h"

#include "app/shell/thread_rahmen.h"
#include "app/workers/zahl.h"

namespace zv::app {

HandyThread::HandyThread(const QString& kennung, Aufruf aufruf)
    : ArbeitsThread(QStringLiteral("HandyThread"), &abbruch), kennung(kennung), aufruf_(std::move(aufruf)) {}

void HandyThread::run() {
    const index::Fortschritt melden = [this](const QString& phase, qint64 n, qint64 gesamt) {
        // Counts beyond the int range stop at its edge: 3,000,000,000 arrives as 2,147,483,647.
        emit fortschritt(phase, als_int(n), als_int(gesamt));
    };
    thread_rahmen([&] { return aufruf_(kennung, melden, &abbruch); },
                  [this](const handy::HandyErgebnis& e) { emit fertig(e); },
                  [this](const QString& text) { emit gescheitert(text); });
}

}  // namespace zv::app
