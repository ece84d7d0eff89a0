#pragma once
// The media probe; engine side only.

#include "engine/video.h"

namespace zv::index {

// Runs ffprobe once (no shell, 30 s, killed on time-out, stderr discarded),
// on a regular file only. Never fails: every failure gives all four absent.
VideoInfos _video_infos(const QString& pfad, int zeitlimit_ms = 30000);

// The probe's arguments after the program.
QStringList _probe_argumente(const QString& pfad);

// 0 when the path leads to a regular file (links followed), else why not as
// an errno value (EINVAL for a FIFO, a device or a socket), found without
// waiting: ffmpeg and ffprobe would wait on a FIFO for their whole limit.
int _nicht_regulaer(const QString& pfad);

// Reads the probe's JSON reply.
VideoInfos _video_infos_aus(const QByteArray& ausgabe);

}  // namespace zv::index
