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

}  // namespace zv::index
