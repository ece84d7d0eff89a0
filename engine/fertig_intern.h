#pragma once
// Finished-folder marks following a folder; engine side only.

#include "engine/fertig.h"

namespace zv::index {

// After a folder got a new name or place: the marks of `alt` and of every folder
// below it move to `neu` (the rest of each entry keeps its case). Commits.
void _fertig_mitnehmen(Verbindung& con, const QString& alt, const QString& neu);

}  // namespace zv::index
