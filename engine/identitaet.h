#pragma once
// Whether two files hold the same bytes: SHA-256 of a whole file, and a
// comparison that looks at sizes before it reads anything.

#include <QString>

#include <optional>

#include "engine/fortschritt.h"

namespace zv::index {

}  // namespace zv::index
