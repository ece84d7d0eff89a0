#include "engine/ordner_zaehler_intern.h"

#include "engine/katalog_intern.h"

namespace zv::index {

namespace {

bool gegeben(const std::optional<QString>& w) { return w && !w->isEmpty(); }

}  // namespace

FilterBedingung _zaehler_bedingung(const QString& art, const QString& ordner) {
    // A row lies below the folder exactly when the stored folder it lies in,
    // which ends in "/", lies below it: the same tests as on the path.
    FilterBedingung b;
    b.bedingung = QStringLiteral("kind=? AND kind IN ('image','video') AND status IN ('neu','einsortiert') AND ");
    b.werte = {art};
    _unter_ordner(b, "ordner", ordner);
    return b;
}

std::optional<MonatsListe> _monate_gezaehlt(Verbindung& con, const QString& art, const Filter& f) {
    if (!gegeben(f.ordner) || gegeben(f.jahr) || gegeben(f.quelle) || gegeben(f.suche) ||
        (f.max_dauer && *f.max_dauer != 0))
        return std::nullopt;
    _zaehler_nachholen(con);
    const FilterBedingung b = _zaehler_bedingung(art, *f.ordner);
    // A row without a month key is kept under 0 and listed under none.
    const QByteArray sql =
        "SELECT CASE WHEN typeof(monat)='integer' THEN NULL ELSE monat END AS m, SUM(anzahl) AS n FROM "
        "files_je_ordner WHERE " +
        b.bedingung.toUtf8() + " GROUP BY m HAVING SUM(anzahl)>0 ORDER BY m='unklar', m DESC";
    Abfrage a = con.abfrage(sql.constData(), b.werte);
    MonatsListe liste;
    while (a.naechste()) liste.append({a.text("m"), a.ganz("n")});
    return liste;
}

}  // namespace zv::index
