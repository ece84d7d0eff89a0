#pragma once
// Capture time, picture size and length of a video, from the media probe.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zv::index {

struct VideoInfos {
    std::optional<QDateTime> dt;  // local wall-clock time (see datum.h), plausible years only
    std::optional<qint64> breite, hoehe;
    std::optional<double> dauer;
};

// Runs ffprobe once (no shell, 30 s, killed on time-out, stderr discarded).
// Never fails: every failure gives all four absent.
VideoInfos _video_infos(const QString& pfad, int zeitlimit_ms = 30000);

// The probe's arguments after the program.
QStringList _probe_argumente(const QString& pfad);

// Reads the probe's JSON reply.
VideoInfos _video_infos_aus(const QByteArray& ausgabe);

}  // namespace zv::index
