#include "platform/dateien.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/pfad.h"
#include "platform/plattform.h"
#include "platform/verzeichnis.h"

namespace zv::platform {

namespace {

// Part of every temporary copy's name, before the writer's process id.
const QString KOPIE_KENNUNG = QStringLiteral("zv-kopie-");

// The temporary copies this process is writing now. A leftover that bears
// this process's id comes from an earlier process of the same id (ids repeat
// in a sandbox or a container).
struct Laufende {
    std::mutex sperre;
    QSet<QString> pfade;
};
Laufende& laufende() {
    static Laufende l;
    return l;
}
struct Laufend {
    QString pfad;
    explicit Laufend(QString p) : pfad(std::move(p)) {
        std::lock_guard g(laufende().sperre);
        laufende().pfade.insert(pfad);
    }
    ~Laufend() {
        std::lock_guard g(laufende().sperre);
        laufende().pfade.remove(pfad);
    }
};
bool wird_geschrieben(const QString& pfad) {
    std::lock_guard g(laufende().sperre);
    return laufende().pfade.contains(pfad);
}

Eingriff& eingriff() {
    static Eingriff e;
    return e;
}

std::optional<int> vorher(Vorgang v, const QString& a, const QString& b = QString()) {
    if (!eingriff()) return std::nullopt;
    return eingriff()(v, a, b);
}

QByteArray nativ8(const QString& p) { return QFile::encodeName(p); }

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

int voll_schreiben(int fd, const char* daten, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, daten, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return EIO;
        daten += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// The copy proper; `tmp` is removed by the caller on failure.
int kopie_schreiben(const QString& von, int quelle, const struct stat& st, int ziel,
                    const QString& tmp) {
    std::vector<char> puffer(1 << 20);
    qint64 geschrieben = 0;
    for (;;) {
        const ssize_t n = ::read(quelle, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        if (const int e = voll_schreiben(ziel, puffer.data(), static_cast<std::size_t>(n))) return e;
        geschrieben += n;
        if (const auto r = vorher(Vorgang::kopie_block, von, tmp); r && *r) return *r;
    }
    if (geschrieben != st.st_size) return EIO;  // the source changed while it was read
    if (::fchmod(ziel, st.st_mode & 07777) != 0) return errno;
    const timespec zeiten[2] = {st.st_atim, st.st_mtim};
    if (::futimens(ziel, zeiten) != 0) return errno;
    // The copy must be on the disk before a move deletes its source.
    if (::fsync(ziel) != 0) return errno;
    return 0;
}

}  // namespace

EingriffSetzen::EingriffSetzen(Eingriff e) : alt_(std::move(eingriff())) { eingriff() = std::move(e); }
EingriffSetzen::~EingriffSetzen() { eingriff() = std::move(alt_); }

int ordner_anlegen(const QString& ordner) {
    if (const auto r = vorher(Vorgang::ordner_anlegen, ordner)) return *r;
    struct stat st {};
    if (::stat(nativ8(ordner).constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const QString eltern = pfad::eltern(ordner);
    if (!eltern.isEmpty() && eltern != ordner)
        if (const int e = ordner_anlegen(eltern)) return e;
    if (::mkdir(nativ8(ordner).constData(), 0777) != 0 && errno != EEXIST) return errno;
    return 0;
}

int umbenennen(const QString& von, const QString& nach) {
    if (const auto r = vorher(Vorgang::umbenennen, von, nach)) return *r;
    return umbenennen_ohne_ersetzen(von, nach);
}

int kopieren(const QString& von, const QString& nach) {
    if (const auto r = vorher(Vorgang::kopieren, von, nach)) return *r;
    Fd quelle{::open(nativ8(von).constData(), O_RDONLY | O_CLOEXEC)};
    if (quelle.fd < 0) return errno;
    struct stat st {};
    if (::fstat(quelle.fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EISDIR;
    if (vorhanden(nach)) return EEXIST;

    // A hidden name beside the target; the writer's process id tells a
    // leftover of a killed run from a copy still being written.
    const QString ordner_nach = pfad::eltern(nach);
    const QString kennung = KOPIE_KENNUNG + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
    QByteArray vorlage =
        nativ8(pfad::verbinden(ordner_nach, QStringLiteral(".") + pfad::basisname(nach) + u'.' + kennung));
    Fd ziel{::mkostemp(vorlage.data(), O_CLOEXEC)};
    if (ziel.fd < 0 && errno == ENAMETOOLONG) {
        vorlage = nativ8(pfad::verbinden(ordner_nach, u'.' + kennung));
        ziel.fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
    }
    if (ziel.fd < 0) return errno;
    const QString tmp = QFile::decodeName(vorlage);
    const Laufend laufend(tmp);
    int e = kopie_schreiben(von, quelle.fd, st, ziel.fd, tmp);
    if (!e && ::close(ziel.fd) != 0) e = errno;
    ziel.fd = -1;
    if (!e) e = umbenennen_ohne_ersetzen(tmp, nach);
    if (e) {
        ::unlink(vorlage.constData());
        return e;
    }
    // Makes the new name durable as well.
    Fd ordner{::open(nativ8(ordner_nach).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (ordner.fd >= 0) ::fsync(ordner.fd);
    return 0;
}

namespace {

// Whether `name` is a temporary copy whose writer no longer writes it.
bool verwaiste_kopie(const QString& name, const QString& datei) {
    static const QRegularExpression muster(QStringLiteral("^\\.(?:.+\\.)?") + KOPIE_KENNUNG +
                                           QStringLiteral("([0-9]{1,9})-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = muster.match(name);
    if (!m.hasMatch()) return false;
    const qint64 pid = m.captured(1).toLongLong();
    if (pid == prozess_nummer()) return !wird_geschrieben(datei);
    return pid > 0 && !prozess_laeuft(pid);
}

}  // namespace

void alte_kopien_entfernen(const QString& ordner) {
    const Verzeichnis liste(ordner, true);
    for (const VerzeichnisEintrag& e : liste.eintraege()) {
        const QString datei = pfad::verbinden(ordner, e.name);
        if (!verwaiste_kopie(e.name, datei)) continue;
        if (liste.typ_ohne_folgen(e) != EintragTyp::datei) continue;
        loeschen(datei);
    }
}

void alte_kopie_entfernen(const QString& pfad) {
    if (!verwaiste_kopie(pfad::basisname(pfad), pfad)) return;
    struct stat st {};
    if (::lstat(nativ8(pfad).constData(), &st) == 0 && S_ISREG(st.st_mode)) loeschen(pfad);
}

void alte_kopien_entfernen(const QString& ordner, QSet<QString>& erledigt) {
    if (erledigt.contains(ordner)) return;
    erledigt.insert(ordner);
    alte_kopien_entfernen(ordner);
}

int loeschen(const QString& pfad) {
    if (const auto r = vorher(Vorgang::loeschen, pfad)) return *r;
    return ::unlink(nativ8(pfad).constData()) == 0 ? 0 : errno;
}

int neu_schreiben(const QString& wie, const QByteArray& inhalt, QString& neu) {
    neu.clear();
    const QString ordner = pfad::eltern(wie);
    QByteArray vorlage = nativ8(
        pfad::verbinden(ordner, QStringLiteral(".") + pfad::basisname(wie) + QStringLiteral(".zv-drehen-XXXXXX")));
    if (const auto r = vorher(Vorgang::neu_schreiben, QFile::decodeName(vorlage), wie)) return *r;
    struct stat st {};
    if (::stat(nativ8(wie).constData(), &st) != 0) return errno;
    // Created exclusively under a name nobody else holds: whatever carries
    // some other name (a photo of the user's, a link) is never touched.
    Fd datei{::mkostemp(vorlage.data(), O_CLOEXEC)};
    if (datei.fd < 0 && errno == ENAMETOOLONG) {
        vorlage = nativ8(pfad::verbinden(ordner, QStringLiteral(".zv-drehen-XXXXXX")));
        datei.fd = ::mkostemp(vorlage.data(), O_CLOEXEC);
    }
    if (datei.fd < 0) return errno;
    int e = voll_schreiben(datei.fd, inhalt.constData(), static_cast<std::size_t>(inhalt.size()));
    if (!e) (void)!::fchown(datei.fd, st.st_uid, st.st_gid);  // only the owner's own ids may be allowed
    if (!e && ::fchmod(datei.fd, st.st_mode & 07777) != 0) e = errno;
    if (!e && ::fsync(datei.fd) != 0) e = errno;
    if (::close(datei.fd) != 0 && !e) e = errno;
    datei.fd = -1;
    if (e) {
        ::unlink(vorlage.constData());
        return e;
    }
    neu = QFile::decodeName(vorlage);
    return 0;
}

int ersetzen(const QString& von, const QString& nach) {
    if (const auto r = vorher(Vorgang::ersetzen, von, nach)) return *r;
    return ::rename(nativ8(von).constData(), nativ8(nach).constData()) == 0 ? 0 : errno;
}

int ordner_entfernen(const QString& ordner) {
    if (const auto r = vorher(Vorgang::ordner_entfernen, ordner)) return *r;
    return ::rmdir(nativ8(ordner).constData()) == 0 ? 0 : errno;
}

void warten(int ms) {
    if (vorher(Vorgang::warten, QString::number(ms))) return;
    QThread::msleep(static_cast<unsigned long>(ms));
}

bool vorhanden(const QString& pfad) {
    struct stat st {};
    return ::lstat(nativ8(pfad).constData(), &st) == 0;
}

QString fehlertext(int nummer) { return QString::fromLocal8Bit(std::strerror(nummer)); }

std::optional<QString> in_papierkorb(const QString& pfad) {
    if (const auto r = vorher(Vorgang::papierkorb, pfad)) {
        if (*r == 0) return std::nullopt;
        return fehlertext(*r);
    }
    // Without the data home Qt reports success and moves the file into ./files/.
    if (!QDir().mkpath(daten_basis())) return fehlertext(EACCES) + QStringLiteral(": ") + pfad::nativ(daten_basis());
    QFile datei(pfad);
    if (!datei.moveToTrash()) {
        const QString grund = datei.errorString();
        return grund.isEmpty() ? fehlertext(EIO) : grund;
    }
    const QString ziel = datei.fileName();
    const QString ordner = pfad::eltern(ziel);
    const QString oben = pfad::basisname(pfad::eltern(ordner));
    const QString oben2 = pfad::basisname(pfad::eltern(pfad::eltern(ordner)));
    const bool im_papierkorb = ziel.startsWith(u'/') && pfad::basisname(ordner) == u"files" &&
                               (oben == u"Trash" || oben.startsWith(QStringLiteral(".Trash-")) || oben2 == u".Trash");
    if (im_papierkorb) return std::nullopt;
    umbenennen_ohne_ersetzen(ziel, pfad);
    return QStringLiteral("trash: %1").arg(pfad::nativ(ziel));
}

namespace {

// The trashed file's original path as its information file names it
// ("Path=", percent-encoded, relative to the drive's top folder in a drive's
// trash); empty when it names none.
QString ursprung(const QByteArray& info, const QString& oben) {
    for (const QByteArray& zeile : info.split('\n')) {
        if (!zeile.startsWith("Path=")) continue;
        const QString p = QUrl::fromPercentEncoding(zeile.mid(5).trimmed());
        if (p.isEmpty()) return QString();
        return p.startsWith(u'/') ? pfad::normalisieren(p) : pfad::normalisieren(pfad::verbinden(oben, p));
    }
    return QString();
}

// The original name of a trashed file: its name in the trash, without the
// counter ("-0001") that made it unique there.
QString ohne_zaehler(const QString& name) {
    static const QRegularExpression zaehler(QStringLiteral("^(.+)-[0-9]{4}$"));
    const QRegularExpressionMatch m = zaehler.match(name);
    return m.hasMatch() ? m.captured(1) : name;
}

QString stamm_von(const QString& name) { return pfad::falten(pfad::stamm_endung(name).first); }

// Writes the information file of the trashed file that came from `alt`.
void info_nachtragen(const QString& info, const QString& alt) {
    QFile datei(info);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    // An absolute origin is valid in every trash.
    datei.write("[Trash Info]\nPath=" + QUrl::toPercentEncoding(alt, "/") +
                "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n");
}

}  // namespace

void papierkorb_reste_entfernen(const QString& pfad) {
    const QString ordner = pfad::eltern(pfad);
    const QString stamm = stamm_von(pfad::basisname(pfad));
    if (stamm.isEmpty()) return;
    // Where a move into the trash puts the file: the home trash, or on
    // another drive its top folder's ".Trash/<uid>" or ".Trash-<uid>".
    QList<std::pair<QString, QString>> koerbe{{pfad::verbinden(daten_basis(), QStringLiteral("Trash")), QString()}};
    const QStorageInfo platte(ordner);
    if (platte.isValid()) {
        const QString oben = platte.rootPath();
        const QString uid = QString::number(::getuid());
        koerbe.append({pfad::verbinden(oben, QStringLiteral(".Trash"), uid), oben});
        koerbe.append({pfad::verbinden(oben, QStringLiteral(".Trash-") + uid), oben});
    }
    const QString endung = QStringLiteral(".trashinfo");
    for (const auto& [korb, oben] : koerbe) {
        const QString info_ordner = pfad::verbinden(korb, QStringLiteral("info"));
        const Verzeichnis liste(info_ordner, false);
        for (const VerzeichnisEintrag& e : liste.eintraege()) {
            // An information file bears the trashed file's name.
            if (!e.name.endsWith(endung)) continue;
            const QString name = e.name.chopped(endung.size());
            const QString alt = pfad::verbinden(ordner, ohne_zaehler(name));
            if (stamm_von(pfad::basisname(alt)) != stamm || liste.typ_ohne_folgen(e) != EintragTyp::datei) continue;
            const QString info = pfad::verbinden(info_ordner, e.name);
            QFile datei(info);
            if (!datei.open(QIODevice::ReadOnly)) continue;
            const QByteArray inhalt = datei.read(1 << 16);
            datei.close();
            if (vorhanden(pfad::verbinden(korb, QStringLiteral("files"), name))) {
                // Cut short after the file went in, before its origin was
                // written: written now, so that it can be put back.
                if (inhalt.isEmpty()) info_nachtragen(info, alt);
                continue;
            }
            // Empty: made, then the move was cut short before it was written.
            if (!inhalt.isEmpty()) {
                const QString war = ursprung(inhalt, oben);
                if (war.isEmpty() || !pfad::gleich(pfad::eltern(war), ordner) ||
                    stamm_von(pfad::basisname(war)) != stamm)
                    continue;
            }
            loeschen(info);
        }
    }
}

}  // namespace zv::platform
