/*
 * Passes the undo to AusfuehrThread, whose run() carries it out.
 */
#include "app/workers/rueckgaengig_thread.h"

namespace zv::app {

RueckgaengigThread::RueckgaengigThread(Lauf aufruf)
    : AusfuehrThread(QStringLiteral("RueckgaengigThread"), std::move(aufruf)) {}

}  // namespace zv::app
