#pragma once
// The error for an errno of a file step, for code beside the engine.

#include <QString>

#include "engine/fehler.h"

namespace zv::index {

// Raises the error for an errno of a step on `pfad`: the system's text, ": "
// and the path in native form, as the kind of error that errno means.
[[noreturn]] void os_fehler(int nummer, const QString& pfad);

}  // namespace zv::index
