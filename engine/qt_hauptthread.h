#pragma once
// Without an application object Qt takes the first thread that touches it for
// its main thread and parks the image plugins there. Were that a worker of
// ours, its end would leave the plugins with a freed thread behind: call this
// on the lasting calling thread before starting any worker.

#include <QThread>

namespace zv::index {

inline void qt_hauptthread_festlegen() { QThread::currentThread(); }

}  // namespace zv::index
