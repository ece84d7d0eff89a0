#pragma once
// Engine counts are 64 bits wide, the progress signals carry int.

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace zv::app {

// Held at the int range instead of wrapping round into a negative count.
inline int als_int(qint64 n) { return static_cast<int>(std::clamp<qint64>(n, INT_MIN, INT_MAX)); }

}  // namespace zv::app
