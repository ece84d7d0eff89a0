/*
 * Serves byte ranges by offset to the header readers, from a buffer or from an open file, through
 * one window held in memory. A file starts with its first 64 KiB loaded; a request outside the
 * window replaces it with just the range asked for. A buffer has no descriptor and is its own
 * complete window.
 */
#include "engine/bild_kopf_intern.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zv::index {

namespace {

constexpr qint64 ERSTER_BLOCK = 64 * 1024;  // a camera's EXIF segment fits in the first read

}  // namespace

_Bytes::_Bytes(const QByteArray& inhalt) : groesse_(inhalt.size()), speicher_(inhalt) {}

_Bytes::_Bytes(_Bytes&& anderes) noexcept
    : fd_(anderes.fd_), groesse_(anderes.groesse_), speicher_(std::move(anderes.speicher_)),
      fenster_ab_(anderes.fenster_ab_) {
    // Without this both objects would close the same descriptor.
    anderes.fd_ = -1;
}

_Bytes::~_Bytes() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<_Bytes> _Bytes::datei(const QString& pfad) {
    // Non-blocking, so a pipe that took a picture's name cannot hold the reader.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    _Bytes b;
    // From here the object owns the descriptor, and its destructor closes it.
    b.fd_ = fd;
    b.groesse_ = st.st_size;
    b.fenster_ab_ = 0;
    b.speicher_.resize(static_cast<qsizetype>(std::min(b.groesse_, ERSTER_BLOCK)));
    // The window is shortened to what could be read; a later request past it reads again.
    qint64 gelesen = 0;
    while (gelesen < b.speicher_.size()) {
        const ssize_t r = ::pread(fd, b.speicher_.data() + gelesen, static_cast<size_t>(b.speicher_.size() - gelesen), gelesen);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        gelesen += r;
    }
    b.speicher_.resize(static_cast<qsizetype>(gelesen));
    return b;
}

const unsigned char* _Bytes::bei(qint64 ab, qint64 n) {
    // Subtracting instead of adding keeps the test from overflowing: with 100 bytes, `ab` 90 and
    // `n` 20, 20 > 10 gives null.
    if (ab < 0 || n < 0 || ab > groesse_ || n > groesse_ - ab) return nullptr;
    // A request that only partly overlaps the window is read again in full.
    if (ab >= fenster_ab_ && ab + n <= fenster_ab_ + speicher_.size())
        return reinterpret_cast<const unsigned char*>(speicher_.constData()) + (ab - fenster_ab_);
    if (fd_ < 0) return nullptr;
    speicher_.resize(static_cast<qsizetype>(n));
    fenster_ab_ = ab;
    qint64 gelesen = 0;
    while (gelesen < n) {
        const ssize_t r = ::pread(fd_, speicher_.data() + gelesen, static_cast<size_t>(n - gelesen), ab + gelesen);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // Only bytes really read stay in the window, so a later request is not answered from
            // the unfilled rest.
            speicher_.resize(static_cast<qsizetype>(gelesen));  // the file shrank meanwhile
            return nullptr;
        }
        gelesen += r;
    }
    return reinterpret_cast<const unsigned char*>(speicher_.constData());
}

}  // namespace zv::index
