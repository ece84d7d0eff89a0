// Phones and cameras as the desktop mounts them.

#include <QFile>
#include <QUrl>

#include <cstdlib>

#include "platform/geraete.h"
#include "platform/geraete_intern.h"
#include "platform/pfad.h"
#include "platform/verzeichnis.h"

namespace zv::platform {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
QString entschluesseln(const QByteArray& feld) {
    // Replaces a backslash and three octal digits with the one byte they stand for. In "a\040b"
    // the escape is met at i = 1, "040" read in base 8 gives 32, a blank, and i ends on the last
    // digit so that the loop goes on with "b". The bytes are decoded to text in one go at the end,
    // since a character may be spread over several of them.
    QByteArray aus;
    for (qsizetype i = 0; i < feld.size(); ++i) {
        if (feld[i] == '\\' && i + 3 < feld.size()) {
            const QByteArray oktal = feld.mid(i + 1, 3);
            bool ok = false;
            const int wert = oktal.toInt(&ok, 8);
            if (ok && oktal.size() == 3) {
                aus.append(static_cast<char>(wert));
                i += 3;
                continue;
            }
        }
        aus.append(feld[i]);
    }
    return QFile::decodeName(aus);
}

// Either field is enough: the type "fuse.jmtpfs" or the source "jmtpfs" marks the mount as a
// device.
bool ist_mtp_fuse(const Einhaengung& e) {
    for (const char* name : {"jmtpfs", "simple-mtpfs"})
        if (e.typ == QLatin1String("fuse.") + QLatin1String(name) || e.quelle == QLatin1String(name)) return true;
    return false;
}

class EingehaengteGeraete : public Geraeteschicht {
public:
    // Reads the environment and the mount table afresh on each call, so a device mounted since the
    // last listing appears. Without XDG_RUNTIME_DIR the gvfs part is left out, and a table that
    // cannot be opened counts as empty.
    GeraetEintraege wurzel() const override {
        const char* lauf = std::getenv("XDG_RUNTIME_DIR");
        QString gvfs;
        if (lauf && *lauf) gvfs = pfad::verbinden(QFile::decodeName(lauf), QStringLiteral("gvfs"));
        QFile tabelle(QStringLiteral("/proc/self/mountinfo"));
        QByteArray mountinfo;
        if (tabelle.open(QIODevice::ReadOnly)) mountinfo = tabelle.readAll();
        return eingehaengte_wurzel(gvfs, mountinfo);
    }
    std::shared_ptr<GeraetKopie> kopieren(const GeraetEintrag& datei, const QString& ziel) override {
        return dateisystem_kopie(datei.pfad(), ziel);
    }
};

}  // namespace

std::vector<Einhaengung> einhaengungen(const QByteArray& mountinfo) {
    std::vector<Einhaengung> aus;
    for (const QByteArray& zeile : mountinfo.split('\n')) {
        const QList<QByteArray> felder = zeile.split(' ');
        // id, parent, dev, root, mount point, options, optional fields…, "-", type, source, options
        const qsizetype trenner = felder.indexOf("-", 6);
        // In "36 25 8:1 / /mnt rw shared:1 - ext4 /dev/sda1 rw" the "-" is field 7, so type and
        // source are fields 8 and 9. The search starts at 6 because the number of optional fields
        // varies. The empty piece after the last newline is dropped here too.
        if (felder.size() < 5 || trenner < 0 || trenner + 2 >= felder.size()) continue;
        aus.push_back({entschluesseln(felder[4]), entschluesseln(felder[trenner + 1]),
                       entschluesseln(felder[trenner + 2])});
    }
    return aus;
}

QString gvfs_geraetename(const QString& eintrag) {
    for (const QString& art : {QStringLiteral("mtp:"), QStringLiteral("gphoto2:")}) {
        if (!eintrag.startsWith(art)) continue;
        QString rest = eintrag.mid(art.size());
        if (rest.startsWith(QStringLiteral("host="))) rest = rest.mid(5);
        const QString name = QUrl::fromPercentEncoding(rest.toUtf8());
        // "mtp:host=" leaves no name, so the raw entry is returned: an empty result tells
        // eingehaengte_wurzel that the mount is a drive.
        return name.isEmpty() ? eintrag : name;
    }
    return QString();
}

GeraetEintraege eingehaengte_wurzel(const QString& gvfs_ordner, const QByteArray& mountinfo) {
    GeraetEintraege aus;
    // Names only: a stat of a phone's mount can take seconds, and this runs on the window's thread.
    if (!gvfs_ordner.isEmpty()) {
        Verzeichnis v(gvfs_ordner, true);
        QStringList namen;
        for (const auto& e : v.eintraege()) namen << e.name;
        // A folder is read in no fixed order; sorting keeps the listing stable between calls.
        namen.sort();
        for (const QString& n : namen) {
            const QString geraet = gvfs_geraetename(n);
            aus.push_back(einhaengung_eintrag(pfad::verbinden(gvfs_ordner, n), geraet.isEmpty() ? n : geraet,
                                              geraet.isEmpty()));
        }
    }
    for (const Einhaengung& e : einhaengungen(mountinfo)) {
        const bool geraet = ist_mtp_fuse(e);
        // Sources such as "proc" or "tmpfs" hold nothing to import from and are passed over.
        if (!geraet && !e.quelle.startsWith(QStringLiteral("/dev/"))) continue;
        QString name = pfad::basisname(e.punkt);
        // The mount point "/" has an empty base name and is shown as "/".
        if (name.isEmpty()) name = e.punkt;
        aus.push_back(einhaengung_eintrag(e.punkt, name, !geraet));
    }
    return aus;
}

std::unique_ptr<Geraeteschicht> eingehaengte_geraete() { return std::make_unique<EingehaengteGeraete>(); }

}  // namespace zv::platform
