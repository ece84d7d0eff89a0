#pragma once
// Size and modification time of a file as the engine records them. The time
// is tv_sec + tv_nsec * 1e-9 as a double, computed here and nowhere else.

#include <QString>

#include <ctime>
#include <optional>

namespace zv::platform {

inline double mtime_aus(const timespec& ts) { return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9; }

struct DateiInfo {
    qint64 size = 0;
    double mtime = 0;
    bool ist_ordner = false;
    bool ist_datei = false;
};

// Follows links; nothing when the path does not exist or cannot be read.
std::optional<DateiInfo> datei_info(const QString& pfad);

}  // namespace zv::platform
