#pragma once
// The one way an errno of a file step becomes the error a user reads.

#include <QString>

#include "engine/fehler.h"

namespace zv::index {

// Raises the error for an errno of a step on `pfad`: the system's text, ": "
// and the path in native form, as the kind of error that errno means.
[[noreturn]] void _os_fehler(int nummer, const QString& pfad);

}  // namespace zv::index
