#pragma once
// RAW companions: files of the same folder and stem (compared folded) whose
// extension is a RAW one. They are not catalogued; they travel with their file.

#include <QString>
#include <QStringList>

namespace zv::index {

}  // namespace zv::index
