#include "app/start/sperre.h"

#include <QDir>

#include "platform/pfad.h"

namespace zv::app {

ProgrammSperre::ProgrammSperre(const QString& daten) : datei_(pfad::verbinden(daten, QStringLiteral("index.db.lock"))) {
    // Stale only when its process has ended: a window open for days keeps its lock.
    datei_.setStaleLockTime(0);
}

bool ProgrammSperre::nehmen() {
    QDir().mkpath(pfad::eltern(pfad()));
    if (datei_.tryLock(0)) return true;
    return datei_.error() != QLockFile::LockFailedError;
}

QString ProgrammSperre::pfad() const { return datei_.fileName(); }

}  // namespace zv::app
