#pragma once
// Names the plan gives; engine side only.

#include "engine/plan.h"

namespace zv::index {

// "YYYY-MM-DD_HH-MM-SS" from `taken_at`, then the extension of `name` in lower case.
QString _datumsname(const QString& taken_at, const QString& name);

}  // namespace zv::index
