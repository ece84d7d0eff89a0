/*
 * Answers questions about a path with stat, so a link counts as the file behind it, and opens
 * regular files for reading. The open judges the kind by fstat on the descriptor, not by a second
 * look at the path, so the file checked is the one read even if the path changes meanwhile. A
 * function-local static holds the hook that this open asks first.
 */
#include "platform/dateiinfo.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::platform {

std::optional<DateiInfo> datei_info(const QString& pfad) {
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0) return std::nullopt;
    return DateiInfo{static_cast<qint64>(st.st_size), mtime_aus(st.st_mtim), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

std::optional<DateiIdentitaet> datei_identitaet(const QString& pfad) {
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0) return std::nullopt;
    return DateiIdentitaet{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

namespace {
LeseEingriff& lese_eingriff() {
    static LeseEingriff eingriff;
    return eingriff;
}
}  // namespace

LeseEingriffSetzen::LeseEingriffSetzen(LeseEingriff eingriff)
    : alt_(std::exchange(lese_eingriff(), std::move(eingriff))) {}
LeseEingriffSetzen::~LeseEingriffSetzen() { lese_eingriff() = std::move(alt_); }

int regulaer_oeffnen(const QString& pfad) {
    // The hook's number goes back as it is, past the kind checks below; otherwise the read end of
    // a pipe would end as EINVAL.
    if (const LeseEingriff& eingriff = lese_eingriff())
        if (const auto fd = eingriff(pfad)) return *fd;
    // Without O_NONBLOCK the open of a FIFO waits for a writer for ever.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -errno;
    struct stat st {};
    int e = 0;
    if (::fstat(fd, &st) != 0)
        e = errno;
    else if (S_ISDIR(st.st_mode))
        e = EISDIR;
    else if (!S_ISREG(st.st_mode))
        e = EINVAL;
    else if (const int f = ::fcntl(fd, F_GETFL); f < 0 || ::fcntl(fd, F_SETFL, f & ~O_NONBLOCK) != 0)
        e = errno;
    // The errno was kept in e because close may overwrite it.
    if (e) {
        ::close(fd);
        return -e;
    }
    return fd;
}

QString pfad_zum_deskriptor(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

}  // namespace zv::platform
