#include "engine/ordner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/aktionen.h"
#include "engine/fehler_intern.h"
#include "engine/fertig_intern.h"
#include "engine/katalog_intern.h"
#include "engine/ordnerliste_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"
#include "platform/dateien.h"

namespace zv::index {

namespace {

QString schon_da(const QString& neu) {
    return sprache::t(QStringLiteral("„{name}“ gibt es dort schon"), {{QStringLiteral("name"), pfad::basisname(neu)}});
}

bool echter_ordner(const QString& pfad) {
    struct stat st {};
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Top-down walk: each folder before its sub-folders. A link is never followed
// below the start and counts as a file, like every entry that is not a folder.
void gehen(const QString& ordner, QStringList* ordner_liste, qint64& dateien) {
    if (ordner_liste) ordner_liste->append(ordner);
    const QFileInfoList eintraege =
        QDir(ordner).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList unter;
    for (const QFileInfo& e : eintraege) {
        const QString p = pfad::verbinden(ordner, e.fileName());
        if (echter_ordner(p))
            unter.append(p);
        else
            ++dateien;
    }
    for (const QString& u : unter) gehen(u, ordner_liste, dateien);
}


// Stored paths that begin with exactly `alt` + "/" (same case, same spelling)
// get `neu` + "/" in its place. SQLite counts characters, not UTF-16 units.
void praefix_umschreiben(Verbindung& con, const char* sql, const QString& alt, const QString& neu) {
    const QString p = alt + pfad::TRENNER;
    const qint64 n = p.toUcs4().size();
    con.ausfuehren(sql, {neu + pfad::TRENNER, n + 1, n, p});
}

}  // namespace

void ordner_umbenennen(Verbindung& con, const QString& alt_, const QString& neu_) {
    const QString alt = pfad::normalisieren(alt_);
    const QString neu = pfad::normalisieren(neu_);
    // Another spelling of the same name counts as taken: paths are told apart
    // folded, so two such folders would be one to the catalogue.
    _Ordnerliste liste;
    if (platform::vorhanden(neu) || liste.vorhanden(pfad::eltern(neu), pfad::basisname(neu))) throw ExistiertFehler(schon_da(neu));
    const bool eigene = !con.in_transaktion();
    _schreibsperre(con);
    if (const int e = platform::umbenennen(alt, neu); e != 0) {
        if (eigene) _still_zurueckrollen(con);
        if (e == EEXIST || e == ENOTEMPTY) throw ExistiertFehler(schon_da(neu));
        _os_fehler(e, alt);
    }
    try {
        praefix_umschreiben(con, "UPDATE files SET path = ? || substr(path, ?) WHERE substr(path, 1, ?) = ?", alt, neu);
        praefix_umschreiben(con, "UPDATE actions SET new_path = ? || substr(new_path, ?) WHERE substr(new_path, 1, ?) = ?",
                            alt, neu);
        // The old places follow too: undo puts a file back into the folder
        // under its present name instead of making the old one again.
        praefix_umschreiben(con, "UPDATE actions SET old_path = ? || substr(old_path, ?) WHERE substr(old_path, 1, ?) = ?",
                            alt, neu);
        con.commit();
    } catch (...) {
        // Disk and catalogue must agree: the folder goes back to its old name.
        _still_zurueckrollen(con);
        platform::umbenennen(neu, alt);
        throw;
    }
    _fertig_mitnehmen(con, alt, neu);
}

QString ordner_verschieben(Verbindung& con, const QString& pfad_, const QString& ziel_) {
    const QString p = pfad::normalisieren(pfad_);
    const QString z = pfad::normalisieren(ziel_);
    if (pfad::gleich(z, p) || pfad::liegt_in(z, p))
        throw UngueltigFehler(sprache::t(QStringLiteral("Ein Ordner kann nicht in sich selbst verschoben werden.")));
    if (pfad::falten(pfad::eltern(p)) == pfad::falten(z)) return p;
    const QString neu = pfad::verbinden(z, pfad::basisname(p));
    ordner_umbenennen(con, p, neu);
    return neu;
}

qint64 ordner_inhalt(const QString& pfad) {
    qint64 dateien = 0;
    if (QFileInfo(pfad).isDir()) gehen(pfad, nullptr, dateien);
    return dateien;
}

void ordner_loeschen(const QString& pfad) {
    if (ordner_inhalt(pfad) > 0) throw DateisystemFehler(sprache::t(QStringLiteral("Ordner ist nicht leer")));
    if (!QFileInfo(pfad).isDir()) return;
    // A link to a folder is no folder to remove: walking it would empty the
    // folder it points at before its own removal fails.
    if (!echter_ordner(pfad)) _os_fehler(ENOTDIR, pfad);
    QStringList ordner;
    qint64 dateien = 0;
    gehen(pfad, &ordner, dateien);
    std::stable_sort(ordner.begin(), ordner.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // Removal takes nothing but an empty folder: whatever appeared since the
    // count stays where it is.
    for (const QString& o : ordner) {
        const int e = platform::ordner_entfernen(o);
        if (e == 0) continue;
        if (e == ENOTEMPTY || e == EEXIST) throw DateisystemFehler(sprache::t(QStringLiteral("Ordner ist nicht leer")));
        _os_fehler(e, o);
    }
}

}  // namespace zv::index
