/*
 * Treats paths as plain text, without touching the disk, so links are not resolved and the paths
 * need not exist. Comparisons run both sides through normalisieren and then falten; joining and
 * splitting work on the text as given.
 */
#include "platform/pfad.h"

#include <QDir>

namespace zv::pfad {

// Collects the components on a stack: "/a/./b//../c/" pushes a and b, ".." takes b off again, and
// the result is "/a/c". A leading ".." is dropped in an absolute path but kept in a relative one,
// so "../../x" stays as it is. An empty result becomes ".".
QString normalisieren(const QString& pfad) {
    if (pfad.isEmpty()) return QStringLiteral(".");
    const bool absolut = pfad.startsWith(TRENNER);
    QStringList teile;
    for (const QString& teil : pfad.split(TRENNER, Qt::SkipEmptyParts)) {
        if (teil == u".") continue;
        if (teil == u"..") {
            if (!teile.isEmpty() && teile.last() != u"..")
                teile.removeLast();
            else if (!absolut)
                teile.append(teil);
            continue;
        }
        teile.append(teil);
    }
    const QString rest = teile.join(TRENNER);
    if (absolut) return QString(TRENNER) + rest;
    return rest.isEmpty() ? QStringLiteral(".") : rest;
}

QString falten(const QString& pfad) { return pfad.toLower(); }

bool gleich(const QString& a, const QString& b) {
    return falten(normalisieren(a)) == falten(normalisieren(b));
}

bool liegt_in(const QString& pfad, const QString& ordner) {
    QString o = falten(normalisieren(ordner));
    // The closing separator keeps "/a/bc" from counting as inside "/a/b".
    if (!o.endsWith(TRENNER)) o += TRENNER;
    const QString p = falten(normalisieren(pfad));
    return p.size() > o.size() && p.startsWith(o);
}

QString verbinden(const QString& a, const QString& b) {
    if (b.startsWith(TRENNER) || a.isEmpty()) return b;
    // An empty `b` gives `a` with a closing separator.
    if (a.endsWith(TRENNER)) return a + b;
    return a + TRENNER + b;
}

// A closing separator counts: "/a/" gives "/a", not "/".
QString eltern(const QString& pfad) {
    const qsizetype i = pfad.lastIndexOf(TRENNER);
    if (i < 0) return QString();
    QString kopf = pfad.left(i + 1);
    // Keep a head made only of separators ("/"), drop trailing ones otherwise.
    if (kopf.count(TRENNER) != kopf.size()) {
        while (kopf.endsWith(TRENNER)) kopf.chop(1);
    }
    return kopf;
}

QString basisname(const QString& pfad) {
    const qsizetype i = pfad.lastIndexOf(TRENNER);
    return i < 0 ? pfad : pfad.mid(i + 1);
}

std::pair<QString, QString> stamm_endung(const QString& name) {
    const qsizetype punkt = name.lastIndexOf(u'.');
    if (punkt <= 0) return {name, QString()};
    // "..jpg" has its last dot at 1 and only a dot before it, so it has no extension.
    for (qsizetype i = 0; i < punkt; ++i) {
        if (name[i] != u'.') return {name.left(punkt), name.mid(punkt)};
    }
    return {name, QString()};
}

QString nativ(const QString& pfad) { return QDir::toNativeSeparators(pfad); }

}  // namespace zv::pfad
