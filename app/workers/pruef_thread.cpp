/*
 * Runs the checksum call on its own thread, gives it the cancel flag, and turns its progress, its
 * bool or its error into signals.
 */
#include "app/workers/pruef_thread.h"

#include "app/shell/thread_rahmen.h"
#include "app/workers/zahl.h"

namespace zv::app {

// The base only stores the flag's address, as abbruch is constructed after it.
PruefThread::PruefThread(Aufruf aufruf)
    : ArbeitsThread(QStringLiteral("PruefThread"), &abbruch), aufruf_(std::move(aufruf)) {}

void PruefThread::run() {
    const index::Fortschritt melden = [this](const QString& text, qint64 i, qint64 n) {
        emit fortschritt(text, als_int(i), als_int(n));
    };
    thread_rahmen([&] { return aufruf_(melden, &abbruch); }, [this](bool ok) { emit fertig(ok); },
                  [this](const QString& text) { emit gescheitert(text); });
}

}  // namespace zv::app
