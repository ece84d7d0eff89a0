#pragma once
// What every worker thread of the window shares: its name for the crash log,
// its end of life and its place among the workers the process waits for when
// it ends.

#include <QString>
#include <QThread>

#include "engine/fortschritt.h"

namespace zv::app {

class ArbeitsThread : public QThread {
    Q_OBJECT
public:
    ~ArbeitsThread() override;

protected:
    // `name` is the class name the crash log shows; `abbruch` the worker's own
    // cancel flag, or null for work that cannot be cancelled. Without a parent:
    // the object deletes itself once its thread has finished, so the starter
    // holds it through a QPointer and never destroys a running thread.
    ArbeitsThread(const QString& name, index::Abbruch* abbruch);

private:
    friend bool laufende_beenden(int ms);
    index::Abbruch* abbruch_;
};

// For the end of the process, after the event loop has returned: sets the
// cancel flag of every worker that still runs and waits for all of them, `ms`
// in all. True when none runs any more.
bool laufende_beenden(int ms);

// The end of main: `code` when every worker stopped within `ms`, else the
// process ends at once with `code`, running no destructor, so a worker that
// would not stop keeps what it still uses (a pass on a hung network share must
// not keep the program alive for ever). Call while the application object lives.
int nach_der_schleife(int code, int ms = 5000);

}  // namespace zv::app
