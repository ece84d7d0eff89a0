/*
 * Settles at start-up which data folder is used and derives the database and thumbnail paths from
 * it. init() first lets an old per-user folder move to its new place, then prefers a folder beside
 * the program over the per-user one. The tool lookup reads the program folder that init() stored,
 * so it needs init() to have run.
 */
#include "engine/konstanten_intern.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::index {

QString PROGRAMM_ORDNER;
QString DATEN;
QString DB_PFAD;
QString THUMBS;
int _JAHR_MAX = 0;

// The lookarounds refuse a date inside a longer run of digits, and the trailing \d{0,3} takes up
// milliseconds: IMG_20230514_142233123 yields 2023, 05, 14, 14, 22, 33. Only ranges are checked,
// so 2023-02-31 matches too.
const QRegularExpression _RE_DATUM{
    QStringLiteral("(?<!\\d)((?:19|20)\\d\\d)[-_.]?(0[1-9]|1[0-2])[-_.]?(0[1-9]|[12]\\d|3[01])"
                   "(?:(?:[-_ T.]|\\s+at\\s+)?([01]\\d|2[0-3])[-_.:]?([0-5]\\d)[-_.:]?([0-5]\\d)\\d{0,3})?(?!\\d)"),
    QRegularExpression::UseUnicodePropertiesOption};

const QMap<std::pair<bool, int>, int> _AUSRICHTUNG = {
    {{false, 0}, 1}, {{false, 90}, 6}, {{false, 180}, 3}, {{false, 270}, 8},
    {{true, 0}, 2},  {{true, 90}, 7},  {{true, 180}, 4},  {{true, 270}, 5},
};

// Must stay below _AUSRICHTUNG, since objects of one source file are initialised in the order they
// are written. The eight values differ, so the reversal loses none.
const QMap<int, std::pair<bool, int>> _AUSRICHTUNG_ZURUECK = [] {
    QMap<int, std::pair<bool, int>> zurueck;
    for (auto it = _AUSRICHTUNG.cbegin(); it != _AUSRICHTUNG.cend(); ++it) zurueck.insert(it.value(), it.key());
    return zurueck;
}();

namespace {

struct Orte {
    QString portabel, alt, neu;
};

Orte orte(const QString& programm_ordner) {
    const QString basis = platform::daten_basis();
    return {pfad::verbinden(programm_ordner, QStringLiteral("daten")),
            pfad::verbinden(basis, QStringLiteral("Morvellan-Produkt")),
            pfad::verbinden(basis, QStringLiteral("Zentavio"), QStringLiteral("Photo Organizer"))};
}

bool ist_ordner(const QString& p) { return QFileInfo(p).isDir(); }

// Nothing at all at the path, a dangling link included.
bool nichts_da(const QString& p) { return !QFileInfo(p).exists() && !QFileInfo(p).isSymLink(); }

// Copies a whole tree; false at the first failure (what was copied stays).
bool baum_kopieren(const QString& von, const QString& nach) {
    // mkdir also fails when the folder exists, so a copy never mixes into an existing tree.
    if (!QDir().mkdir(nach)) return false;
    const QDir quelle(von);
    const auto eintraege = quelle.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : eintraege) {
        const QString ziel = pfad::verbinden(nach, e.fileName());
        // isDir() follows links, so the link test is needed to keep a linked folder from being
        // copied as a tree.
        if (e.isDir() && !e.isSymLink()) {
            if (!baum_kopieren(e.filePath(), ziel)) return false;
        } else if (e.isSymLink()) {
            if (!QFile::link(e.symLinkTarget(), ziel)) return false;
        } else if (!QFile::copy(e.filePath(), ziel)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void alten_ordner_umziehen(const QString& programm_ordner) {
    const Orte o = orte(programm_ordner);
    if (ist_ordner(o.portabel) || !ist_ordner(o.alt) || !nichts_da(o.neu)) return;
    // Failures end the move silently: the program then runs with what it finds.
    if (!QDir().mkpath(pfad::eltern(o.neu))) return;
    const int fehler = platform::umbenennen_ohne_ersetzen(o.alt, o.neu);
    // Success ends here as well; only EXDEV, a target on another file system, calls for copying.
    // The old tree is removed only after every entry was copied.
    if (fehler != EXDEV) return;
    if (baum_kopieren(o.alt, o.neu)) QDir(o.alt).removeRecursively();
}

void init(const QString& programm_ordner) {
    PROGRAMM_ORDNER = programm_ordner;
    alten_ordner_umziehen(programm_ordner);
    const Orte o = orte(programm_ordner);
    DATEN = ist_ordner(o.portabel) ? o.portabel : o.neu;
    DB_PFAD = pfad::verbinden(DATEN, QStringLiteral("index.db"));
    THUMBS = pfad::verbinden(DATEN, QStringLiteral("thumbs"));
    // Read from the clock once, so it stays the same until init() runs again.
    _JAHR_MAX = QDate::currentDate().year() + 1;
}

QString werkzeug(const QString& name) {
    const QString eigen =
        pfad::verbinden(PROGRAMM_ORDNER, QStringLiteral("ffmpeg"), name + platform::exe_endung());
    const QFileInfo info(eigen);
    if (info.isFile() && info.isExecutable()) return eigen;
    return name;
}

}  // namespace zv::index
