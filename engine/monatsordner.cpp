#include "engine/monatsordner_intern.h"

#include "engine/einstellungen.h"
#include "engine/konstanten_intern.h"
#include "engine/ordnerliste.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

bool ist_monatsordner(const QString& pfad) {
    return _RE_MONATSORDNER.match(pfad::basisname(pfad::normalisieren(pfad))).hasMatch();
}

bool monate_noetig(Verbindung& con, const QString& zielordner, bool monatsordner) {
    if (ist_monatsordner(zielordner)) return false;
    if (pfad::gleich(zielordner, ziel_wurzel(con))) return true;
    return monatsordner;
}

QString _unklar_ordnername() { return sprache::t(QStringLiteral("Datum unklar")); }

QString _freier_name(const QString& ordner, const QString& name, const QSet<QString>& belegt, _Ordnerliste& liste) {
    const auto [stamm, endung] = pfad::stamm_endung(name);
    QString kandidat = name;
    for (qint64 n = 1;; ++n) {
        if (!liste.vorhanden(ordner, kandidat) && !belegt.contains(pfad::falten(pfad::normalisieren(pfad::verbinden(ordner, kandidat)))))
            return kandidat;
        kandidat = stamm + u'_' + QString::number(n) + endung;
    }
}

QString _freier_name(const QString& ordner, const QString& name, const QSet<QString>& belegt) {
    _Ordnerliste liste;
    return _freier_name(ordner, name, belegt, liste);
}

}  // namespace zv::index
