/*
 * Answers the program's questions to Linux from the environment, /proc, the password database and
 * system calls. The folder functions fall back step by step from environment variables to fixed
 * rules. The second half deals with renaming, name lengths and process ids, and there the error
 * codes decide which way is taken.
 */
#include "platform/plattform.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/pfad.h"

namespace zv::platform {

namespace {
QString umgebung(const char* name) {
    const char* wert = std::getenv(name);
    return wert ? QString::fromLocal8Bit(wert) : QString();
}
}  // namespace

QString programm_ordner() {
    // The link leads to the running binary; if that file has been deleted meanwhile, the canonical
    // path is empty and so is the result.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return pfad::eltern(exe);
}

void speicher_zurueckgeben() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString home_ordner() {
    const QString home = umgebung("HOME");
    if (!home.isEmpty()) return home;
    // The record belongs to the C library and may be overwritten by a later call, so the text is
    // copied at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return QString::fromLocal8Bit(pw->pw_dir);
    return QStringLiteral("/");
}

QString daten_basis() {
    // A relative XDG_DATA_HOME is invalid by the freedesktop rules and is ignored.
    const QString xdg = umgebung("XDG_DATA_HOME");
    if (!xdg.isEmpty() && xdg.startsWith(pfad::TRENNER)) return xdg;
    const QString home = umgebung("HOME");
    if (!home.isEmpty()) return pfad::verbinden(home, QStringLiteral(".local/share"));
    // Reached when HOME is unset or empty; the folder from the password database is then used
    // without ".local/share".
    return home_ordner();
}

QString ui_sprache() {
    const QLocale system = QLocale::system();
    const QStringList sprachen = system.uiLanguages();
    if (!sprachen.isEmpty() && !sprachen.first().isEmpty()) return sprachen.first();
    return system.name();
}

QString exe_endung() { return QString(); }

QString system_name() {
    return QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::kernelType() + u' ' +
           QSysInfo::kernelVersion();
}

void meldung_ohne_fenster(const QString& titel, const QString& text) {
    const QByteArray b = (titel + QStringLiteral("\n") + text + u'\n').toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    std::fflush(stderr);
}

}  // namespace zv::platform

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace zv::platform {

int umbenennen_ohne_ersetzen(const QString& von, const QString& nach) {
    const QByteArray a = QFile::encodeName(von);
    const QByteArray b = QFile::encodeName(nach);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return 0;
    // Saved at once, before another call can change errno.
    const int fehler = errno;
    // These three codes mean the flag or the call is not supported. Others, such as EEXIST or
    // EXDEV, are real answers and go straight to the caller.
    if (fehler != EINVAL && fehler != ENOSYS && fehler != ENOTSUP) return fehler;
    // The file system cannot rename without replacing: a hard link refuses an
    // existing target by itself. Folders cannot be linked, so they are checked first.
    struct stat st {};
    if (::lstat(a.constData(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) {
        struct stat ziel {};
        if (::lstat(b.constData(), &ziel) == 0) return EEXIST;
        return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
    }
    if (::link(a.constData(), b.constData()) != 0) return errno;
    // For a moment the file has both names. If the old one cannot be removed, the new one is taken
    // back, so a failed rename leaves the file where it was.
    if (::unlink(a.constData()) != 0) {
        const int e = errno;
        ::unlink(b.constData());
        return e;
    }
    return 0;
}

int namen_grenze(const QString& ordner) {
    constexpr int UEBLICH = 255;
    QString o = ordner;
    // Climbs to the nearest folder that can be asked: if "/m/neu/tief" and "/m/neu" do not exist,
    // "/m" answers. The climb ends at "/", which is its own parent, or at the empty parent of a
    // relative path.
    for (int tiefe = 0; !o.isEmpty() && tiefe < 4096; ++tiefe) {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(o).constData(), &st) == 0)
            return st.f_namemax > 0 && st.f_namemax < 1u << 20 ? static_cast<int>(st.f_namemax) : UEBLICH;
        const QString oben = pfad::eltern(o);
        if (oben == o) break;
        o = oben;
    }
    return UEBLICH;
}

qint64 prozess_nummer() { return ::getpid(); }

bool prozess_laeuft(qint64 pid) {
    // kill() takes 0 and negative numbers for process groups. An id too large for pid_t would be
    // cut down to another process's: 4294967297 would become 1.
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
    // Signal 0 sends nothing and just checks the target; EPERM means that the process exists but
    // belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace zv::platform
