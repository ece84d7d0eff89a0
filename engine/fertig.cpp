#include "engine/fertig_intern.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

#include "engine/einstellungen.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

const QString SCHLUESSEL = QStringLiteral("fertige_ordner");

// Anything but a list of texts counts as no marks; stray elements are dropped.
QStringList liste_lesen(Verbindung& con) {
    QStringList liste;
    const QJsonValue wert = einstellung(con, SCHLUESSEL, QJsonArray());
    for (const QJsonValue& e : wert.toArray())
        if (e.isString()) liste.append(e.toString());
    return liste;
}

void liste_speichern(Verbindung& con, const QStringList& liste) {
    einstellung_setzen(con, SCHLUESSEL, QJsonArray::fromStringList(liste));
}

// Length of the leading part of `eintrag` that folds to `a` and ends at a
// folder boundary, or -1. Folding can change a text's length, so the cut is
// found on the entry itself rather than taken from the old path's length.
qsizetype praefix_laenge(const QString& eintrag, const QString& a) {
    const auto passt = [&](qsizetype k) {
        return (k == eintrag.size() || eintrag[k] == pfad::TRENNER) && pfad::falten(eintrag.left(k)) == a;
    };
    if (a.size() <= eintrag.size() && passt(a.size())) return a.size();
    if (!pfad::falten(eintrag).startsWith(a)) return -1;
    for (qsizetype k = 0; k <= eintrag.size(); ++k)
        if (passt(k)) return k;
    return -1;
}

}  // namespace

QSet<QString> fertige_ordner(Verbindung& con) {
    QSet<QString> menge;
    for (const QString& e : liste_lesen(con)) menge.insert(pfad::falten(e));
    return menge;
}

void fertig_setzen(Verbindung& con, const QString& pfad, bool an) {
    const QString norm = pfad::normalisieren(pfad);
    const QString gefaltet = pfad::falten(norm);
    QStringList liste = liste_lesen(con);
    liste.removeIf([&](const QString& e) { return pfad::falten(e) == gefaltet; });
    if (an) liste.append(norm);
    std::stable_sort(liste.begin(), liste.end(),
                     [](const QString& x, const QString& y) { return x.toLower() < y.toLower(); });
    liste_speichern(con, liste);
}

void _fertig_mitnehmen(Verbindung& con, const QString& alt, const QString& neu) {
    const QString a = pfad::falten(alt);
    QStringList liste = liste_lesen(con);
    for (QString& e : liste) {
        const qsizetype k = praefix_laenge(e, a);
        if (k >= 0) e = neu + e.mid(k);
    }
    liste_speichern(con, liste);
}

}  // namespace zv::index
