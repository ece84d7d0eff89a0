/*
 * Reads a whole folder in the constructor and keeps its descriptor open, so that info and
 * typ_ohne_folgen can look entries up relative to it by their raw name, without walking the path
 * again. Failures are kept in fehler_ rather than thrown, and gelesen_ becomes true only after the
 * end of the listing was reached. A process-wide hook can inject error numbers into opening and
 * info.
 */
#include "platform/verzeichnis.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zv::platform {

namespace {

// getdents64 directly: opendir() would add an fstat per folder.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

EintragTyp typ_aus(unsigned char d_type) {
    switch (d_type) {
        case DT_DIR: return EintragTyp::ordner;
        case DT_REG: return EintragTyp::datei;
        case DT_LNK: return EintragTyp::link;
        // Some file systems do not report a type; typ_ohne_folgen can find it out with a stat.
        case DT_UNKNOWN: return EintragTyp::unbekannt;
        default: return EintragTyp::sonstiges;
    }
}

EintragTyp typ_aus_mode(mode_t m) {
    if (S_ISDIR(m)) return EintragTyp::ordner;
    if (S_ISREG(m)) return EintragTyp::datei;
    if (S_ISLNK(m)) return EintragTyp::link;
    return EintragTyp::sonstiges;
}

std::function<int(const QString&)>& stoerung() {
    static std::function<int(const QString&)> s;
    return s;
}

}  // namespace

// The old hook is moved out before the new one goes in, and the destructor puts it back; nested
// instances must therefore end in reverse order.
LeseStoerungSetzen::LeseStoerungSetzen(std::function<int(const QString&)> s) : alt_(std::move(stoerung())) {
    stoerung() = std::move(s);
}
LeseStoerungSetzen::~LeseStoerungSetzen() { stoerung() = std::move(alt_); }

Verzeichnis::Verzeichnis(const QString& pfad, bool link_folgen) : pfad_(pfad) {
    if (stoerung())
        if (const int e = stoerung()(pfad)) {
            fehler_ = e;
            return;
        }
    const QByteArray p = QFile::encodeName(pfad);
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // Makes the open fail if the last component of the path is a link; links further up are still
    // followed.
    if (!link_folgen) flags |= O_NOFOLLOW;
    fd_ = ::open(p.constData(), flags);
    if (fd_ < 0) {
        fehler_ = errno;
        return;
    }
    // Aligned for the 64-bit fields of the records the kernel writes into it.
    alignas(8) char puffer[32768];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd_, puffer, sizeof puffer);
        if (n < 0) {
            fehler_ = errno;
            return;
        }
        if (n == 0) break;
        for (long pos = 0; pos < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(puffer + pos);
            // Records vary in length with their names, so each one tells where the next begins.
            pos += d->d_reclen;
            const char* name = d->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            QByteArray roh(name);
            QString text = QFile::decodeName(roh);
            // A name that does not survive the way to QString and back could not be reached
            // through its text path, so it is left out.
            if (QFile::encodeName(text) != roh) continue;
            eintraege_.push_back({std::move(text), std::move(roh), typ_aus(d->d_type)});
        }
    }
    gelesen_ = true;
}

Verzeichnis::~Verzeichnis() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<DateiInfo> Verzeichnis::info(const VerzeichnisEintrag& e, int* fehler) const {
    // The first error wins: no descriptor, then the hook, then fstatat. Flag 0 follows links, so a
    // link to a folder reports as a folder and a dangling one as an error.
    int f = fd_ < 0 ? EBADF : 0;
    if (!f && stoerung()) f = stoerung()(pfad_.endsWith(u'/') ? pfad_ + e.name : pfad_ + u'/' + e.name);
    struct stat st {};
    if (!f && ::fstatat(fd_, e.roh.constData(), &st, 0) != 0) f = errno;
    if (f) {
        if (fehler) *fehler = f;
        return std::nullopt;
    }
    return DateiInfo{static_cast<qint64>(st.st_size), mtime_aus(st.st_mtim), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

EintragTyp Verzeichnis::typ_ohne_folgen(const VerzeichnisEintrag& e) const {
    struct stat st {};
    if (fd_ < 0 || ::fstatat(fd_, e.roh.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return EintragTyp::sonstiges;
    return typ_aus_mode(st.st_mode);
}

}  // namespace zv::platform
