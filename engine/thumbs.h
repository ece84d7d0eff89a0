#pragma once
// Where a file's thumbnail and a video's frame strip lie in the cache folder.
// The name follows path, size and modification time, so a changed or moved
// file simply gets a new name. Safe on any thread; no catalogue.

#include <QString>

#include <optional>

#include "engine/datensaetze.h"

namespace zv::index {

// THUMBS/<first two hex digits>/<sha1 of the key>.jpg. Creates nothing.
QString thumb_pfad(const Datei& f);

// The strip of a video (one frame per second, at most ten, 110 pixels high),
// made by ffmpeg unless it exists already. Nothing for an image, a video
// without a positive duration, a path that is no regular file (a FIFO would
// hold ffmpeg for its whole limit), or when ffmpeg fails; throws only when the
// cache folder cannot be created.
std::optional<QString> filmstreifen(const Datei& f);

}  // namespace zv::index
