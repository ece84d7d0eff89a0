#pragma once
// Pieces of thumbnail and frame-strip naming; engine side only.

#include "engine/thumbs.h"

namespace zv::index {

// "path|size|mtime", the time as the shortest text that reads back as the same
// double, fixed notation with at least one digit after the point.
QString _thumb_schluessel(const Datei& f);

// Number of frames of a strip: duration rounded half to even, limited to 1..10.
int _streifen_bilder(double dauer);

// The filter text of the frame strip for k frames over `dauer` seconds.
QString _streifen_filter(int k, double dauer);

}  // namespace zv::index
