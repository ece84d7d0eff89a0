// Closing the window.

#include <QCloseEvent>

#include "app/window/hauptfenster.h"

namespace zv::app {

// Nothing a job reports afterwards reaches a closed window: a closed window
// may wait for its deletion in the event loop (a language switch) while a
// worker or the update request still runs.
void Hauptfenster::closeEvent(QCloseEvent* e) {
    _jobs_loesen();
    e->accept();
}

}  // namespace zv::app
