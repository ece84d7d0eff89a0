#pragma once
// The wait for one copy of the import run.

#include <QString>

#include "platform/geraete.h"

namespace zv::index {
class Abbruch;
}

namespace zv::handy {

// True once the layer reports the copy done and the file at `pfad` has the
// expected size (`groesse` 0: unknown, then any size above 0). False when the
// copy failed or ended with another size (that copy is removed again), when
// 60 s plus 1 s per 2,000,000 expected bytes have passed, or on cancel.
bool _warten(const platform::GeraetKopie& kopie, const QString& pfad, qint64 groesse, const index::Abbruch* abbruch);

}  // namespace zv::handy
