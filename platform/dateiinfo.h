#pragma once
// Size and modification time of a file as the engine records them. The time
// is tv_sec + tv_nsec * 1e-9 as a double, computed here and nowhere else.
// Also which file a path leads to, and opening a file for reading that never
// waits on a pipe or a device.

#include <QString>

#include <ctime>
#include <functional>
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

namespace zv::platform {

// Which file a path leads to, links followed. Two paths with one identity are
// one file reached twice (a link, a hard link, a folder mounted twice): never
// a copy of each other.
struct DateiIdentitaet {
    quint64 geraet = 0;
    quint64 knoten = 0;
    bool operator==(const DateiIdentitaet&) const = default;
};

// Nothing when the path does not exist or cannot be read.
std::optional<DateiIdentitaet> datei_identitaet(const QString& pfad);

// Opens a regular file for reading without ever waiting: a FIFO, a device or
// a socket at the path (or behind a link) is refused with EINVAL, a folder
// with EISDIR, before anything is read. The descriptor (close-on-exec) or -errno.
int regulaer_oeffnen(const QString& pfad);

// Tests only: asked first by regulaer_oeffnen; a descriptor it returns is read
// in the file's place (the read end of a pipe lets a test decide when the
// bytes arrive). Installed for its lifetime; not thread-safe.
using LeseEingriff = std::function<std::optional<int>(const QString& pfad)>;
class LeseEingriffSetzen {
public:
    explicit LeseEingriffSetzen(LeseEingriff eingriff);
    ~LeseEingriffSetzen();
    LeseEingriffSetzen(const LeseEingriffSetzen&) = delete;
    LeseEingriffSetzen& operator=(const LeseEingriffSetzen&) = delete;

private:
    LeseEingriff alt_;
};

// A path that opens the very file behind the open descriptor `fd`, for
// libraries that take only a name.
QString pfad_zum_deskriptor(int fd);

}  // namespace zv::platform
