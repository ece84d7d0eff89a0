/*
 * Builds and checks the naive wall-clock times that the readers share. Such a time carries local
 * digits under a UTC label, so no later step shifts it by a zone or a clock change.
 */
#include "engine/zeit_intern.h"

#include <cmath>

#include "engine/konstanten_intern.h"

namespace zv::index {

QDateTime _wanduhr(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

bool _gueltig(const std::optional<QDateTime>& dt) {
    if (!dt || !dt->isValid()) return false;
    const int jahr = dt->date().year();
    return jahr >= 1990 && jahr <= _JAHR_MAX;
}

QDateTime _ortszeit(double mtime) {
    // Whole seconds are cut, never rounded up: the stored time keeps its second.
    constexpr double grenze = 253402300799.0;  // 9999-12-31 23:59:59 UTC
    if (std::isfinite(mtime) && mtime > -62135596800.0 && mtime < grenze) {
        const double sekunden = std::floor(mtime);
        // Floor keeps the fraction positive before 1970 too: -0.25 splits into -1 s and 750 ms,
        // together -250 ms.
        const auto ms = static_cast<qint64>(std::floor((mtime - sekunden) * 1000));
        const QDateTime ort =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(sekunden) * 1000 + ms, Qt::LocalTime);
        // The zone shift can still push a time near the limits out of the years 1 to 9999.
        if (ort.isValid() && ort.date().year() >= 1 && ort.date().year() <= 9999) return _wanduhr(ort.date(), ort.time());
    }
    const QDateTime null = QDateTime::fromSecsSinceEpoch(0, Qt::LocalTime);
    return _wanduhr(null.date(), null.time());
}

}  // namespace zv::index
