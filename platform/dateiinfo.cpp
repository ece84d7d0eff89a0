#include "platform/dateiinfo.h"

#include <QFile>

#include <sys/stat.h>

namespace zv::platform {

std::optional<DateiInfo> datei_info(const QString& pfad) {
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0) return std::nullopt;
    return DateiInfo{static_cast<qint64>(st.st_size), mtime_aus(st.st_mtim), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

}  // namespace zv::platform
