// Ends its event loop while a scan worker still runs and then ends the way the
// program does. "stur": the worker ignores its cancel flag (a hung network
// share); "folgsam": it stops when the flag is set. Prints "aufgeraeumt" when
// the process runs its destructors.

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/workers/scan_thread.h"

namespace {

struct Aufraeumen {
    ~Aufraeumen() {
        std::printf("aufgeraeumt\n");
        std::fflush(stdout);
    }
} aufraeumen;

std::atomic<bool> laeuft{false};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool stur = argc > 1 && std::strcmp(argv[1], "stur") == 0;
    auto* scan = new zv::app::ScanThread([stur](const zv::index::Fortschritt&, zv::index::Abbruch* abbruch) {
        laeuft = true;
        while (stur || !abbruch->gesetzt()) QThread::msleep(5);
        return zv::index::ScanErgebnis{};
    });
    scan->start();
    QTimer::singleShot(0, &app, [&] {
        while (!laeuft) QThread::msleep(1);
        app.exit(3);
    });
    return zv::app::nach_der_schleife(app.exec(), 300);
}
