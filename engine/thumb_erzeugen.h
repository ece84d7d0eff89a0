#pragma once
// The pictures of the photo grid: the thumbnail of an image or video, and the
// film strip of a short video. Each is made on disk once per version of the
// file and read back from there. No catalogue, no state in memory; safe on any
// thread.

#include <QImage>

#include "engine/datensaetze.h"

namespace zv::index {

// The edge of a thumbnail's square box.
inline constexpr int THUMB_KANTE = 180;

inline constexpr int THUMB_FFMPEG_ZEITLIMIT_MS = 60000;

// The picture at thumb_pfad(f), made first when no file is there: an image
// decoded small, turned upright, fitted into the box (never enlarged) and
// written as a JPEG of quality 82 without metadata; a video's frame at 1 s
// (0 s when it lasts 2 s or less) by ffmpeg. A null image when nothing could
// be made or the file there cannot be read. Throws when the source cannot be
// read or decoded or is no regular file (a FIFO, a device: never waited on),
// when ffmpeg cannot be started or overruns `zeitlimit_ms` (it is killed then),
// or when the folder cannot be created. Whatever fails, nothing half-written
// is ever left at the thumbnail's path.
QImage thumb_erzeugen(const Datei& f, int zeitlimit_ms = THUMB_FFMPEG_ZEITLIMIT_MS);

// The film strip of a video (see filmstreifen), or a null image.
QImage streifen_erzeugen(const Datei& f);

}  // namespace zv::index
