#pragma once
// Turning a JPEG without touching its image data: only the EXIF orientation
// changes, so a file can be turned any number of times without loss.

#include <QByteArray>

namespace zv::index {

// The complete bytes of a JPEG file turned clockwise by `grad` (a multiple of
// 90) more than its orientation says now. Every byte outside the EXIF segment
// is copied unchanged. Throws instead of returning partial bytes: "kein JPEG"
// when FF D8 is missing, a damaged EXIF segment (every read stays inside the
// segment's own length), an angle that is no multiple of 90, or a rebuilt
// segment too long for its 16-bit length.
QByteArray _jpeg_drehen(const QByteArray& daten, int grad);

// Clockwise angle reduced to 0..359.
inline int _winkel(int grad) { return ((grad % 360) + 360) % 360; }

}  // namespace zv::index
