#pragma once
// The photo grid's own constants, until the shell's palette header holds them.

#include <QString>

namespace zv::app {

// The private drag-and-drop format of the photo grid.
inline const QString MIME = QStringLiteral("application/x-morvellan");

// The edge of a thumbnail's square box and the height of a tile's picture.
inline constexpr int THUMB = 180;

}  // namespace zv::app
