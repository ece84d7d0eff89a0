#pragma once
// Status by place; engine side only.

#include "engine/rueckgaengig.h"

namespace zv::index {

// "einsortiert" for a path inside the target root, else "neu".
QString _status_am_ort(Verbindung& con, const QString& pfad);

}  // namespace zv::index
