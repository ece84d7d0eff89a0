#pragma once
// Where a file's thumbnail and a video's frame strip lie in the cache folder.
// The name follows path, size and modification time, so a changed or moved
// file simply gets a new name. Safe on any thread; no catalogue.

#include <QString>

#include <optional>

#include "engine/datensaetze.h"

namespace zv::index {

// "path|size|mtime", the time as the shortest text that reads back as the same
// double, fixed notation with at least one digit after the point.
QString _thumb_schluessel(const Datei& f);

// THUMBS/<first two hex digits>/<sha1 of the key>.jpg. Creates nothing.
QString thumb_pfad(const Datei& f);

// Number of frames of a strip: duration rounded half to even, limited to 1..10.
int _streifen_bilder(double dauer);

// The filter text of the frame strip for k frames over `dauer` seconds.
QString _streifen_filter(int k, double dauer);

// The strip of a video (one frame per second, at most ten, 110 pixels high),
// made by ffmpeg unless it exists already. Nothing for an image, a video
// without a positive duration, or when ffmpeg fails; throws only when the
// cache folder cannot be created.
std::optional<QString> filmstreifen(const Datei& f);

}  // namespace zv::index
