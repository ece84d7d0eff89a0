#include "app/workers/arbeits_thread.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>

#include "app/shell/thread_rahmen.h"

namespace zv::app {

namespace {

// Every worker object that exists. Objects are made and deleted on the GUI
// thread only; the lock keeps a worker made on another thread safe as well.
QMutex register_sperre;
QList<ArbeitsThread*>& alle() {
    static QList<ArbeitsThread*> liste;
    return liste;
}

[[noreturn]] void sofort_beenden(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

ArbeitsThread::ArbeitsThread(const QString& name, index::Abbruch* abbruch) : QThread(nullptr), abbruch_(abbruch) {
    thread_benennen(*this, name);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    QMutexLocker sperre(&register_sperre);
    alle().append(this);
}

ArbeitsThread::~ArbeitsThread() {
    QMutexLocker sperre(&register_sperre);
    alle().removeOne(this);
}

bool laufende_beenden(int ms) {
    QMutexLocker sperre(&register_sperre);
    const QList<ArbeitsThread*> laufend = alle();
    for (ArbeitsThread* t : laufend)
        if (t->abbruch_ && t->isRunning()) t->abbruch_->setzen();
    // Objects die only through the event loop, which no longer runs: the
    // pointers stay valid while we wait.
    const QDeadlineTimer frist(ms);
    bool alle_fertig = true;
    for (ArbeitsThread* t : laufend)
        if (!t->wait(frist)) alle_fertig = false;
    return alle_fertig;
}

int nach_der_schleife(int code, int ms) {
    if (!laufende_beenden(ms)) sofort_beenden(code);
    return code;
}

}  // namespace zv::app
