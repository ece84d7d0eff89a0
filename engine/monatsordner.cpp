/*
 * Decides whether sorting adds month folders and finds a name still free in a folder. The search
 * counts up from 0, has _serienname build and shorten each candidate, and returns the first that
 * neither the folder listing nor the caller's taken names hold. Nothing is created or reserved, so
 * the answer holds only until the folder changes.
 */
#include "engine/monatsordner_intern.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include "engine/einstellungen.h"
#include "engine/konstanten_intern.h"
#include "engine/ordnerliste_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::index {

bool ist_monatsordner(const QString& pfad) {
    return _RE_MONATSORDNER.match(pfad::basisname(pfad::normalisieren(pfad))).hasMatch();
}

bool monate_noetig(Verbindung& con, const QString& zielordner, bool monatsordner) {
    // Tested before the root, so a target root itself named 2024-05 gets no month folders.
    if (ist_monatsordner(zielordner)) return false;
    if (pfad::gleich(zielordner, ziel_wurzel(con))) return true;
    return monatsordner;
}

QString _unklar_ordnername() { return sprache::t(QStringLiteral("Datum unklar")); }

QString _serienname(const QString& stamm, const QString& endung, qint64 n, int grenze) {
    const QString anhang = (n == 0 ? QString() : u'_' + QString::number(n)) + endung;
    // The limit counts encoded bytes, not UTF-16 units: in UTF-8 an ä takes two.
    const auto laenge = [](const QString& t) { return QFile::encodeName(t).size(); };
    QString s = stamm;
    if (laenge(s + anhang) <= grenze) return s + anhang;
    // Cut at character boundaries only, so no letter or emoji is split.
    QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, s);
    grenzen.toEnd();
    // With a limit of 10, "Urlaub", ".jpg" and n = 12, the ending _12.jpg takes 7 bytes and leaves
    // "Url". Stopping at position 0 keeps the stem from becoming empty.
    while (grenzen.toPreviousBoundary() > 0) {
        s.truncate(grenzen.position());
        if (laenge(s + anhang) <= grenze) return s + anhang;
    }
    return stamm + anhang;  // fits nowhere: creating it fails with its own error
}

QString _freier_name(const QString& ordner, const QString& name, const QSet<QString>& belegt, _Ordnerliste& liste) {
    const auto [stamm, endung] = pfad::stamm_endung(name);
    // A longer name could never be created there.
    const int grenze = platform::namen_grenze(ordner);
    for (qint64 n = 0;; ++n) {
        const QString kandidat = _serienname(stamm, endung, n, grenze);
        if (!liste.vorhanden(ordner, kandidat) && !belegt.contains(pfad::falten(pfad::normalisieren(pfad::verbinden(ordner, kandidat)))))
            return kandidat;
    }
}

QString freier_name(const QString& ordner, const QString& name) { return _freier_name(ordner, name, {}); }

QString _freier_name(const QString& ordner, const QString& name, const QSet<QString>& belegt) {
    _Ordnerliste liste;
    return _freier_name(ordner, name, belegt, liste);
}

}  // namespace zv::index
