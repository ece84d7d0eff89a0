#include "engine/kopien.h"

#include <algorithm>
#include <utility>

#include "engine/abfragen_intern.h"
#include "engine/datensaetze.h"
#include "engine/katalog.h"

namespace zv::index {

// A stored digest that can be compared. An empty text is a digest not yet
// computed, like NULL.
#define DIGEST "sha256 IS NOT NULL AND sha256!='-' AND sha256!=''"

QHash<qint64, QString> kopien(Verbindung& con) {
    // A digest counts once two taking-part rows share it; the database counts.
    Abfrage a = con.abfrage(
        "SELECT id, sha256, status FROM files WHERE status IN ('neu','einsortiert') "
        "AND " DIGEST " AND sha256 IN ("
        "SELECT sha256 FROM files WHERE status IN ('neu','einsortiert') "
        "AND " DIGEST " GROUP BY sha256 HAVING COUNT(*) > 1)");
    struct Zeile {
        qint64 id;
        bool neu;
    };
    QHash<QString, QList<Zeile>> nach_sha;
    while (a.naechste())
        nach_sha[a.text("sha256")].append({a.ganz("id"), a.text("status") == STATUS_NEU});

    QHash<qint64, QString> karte;
    for (const QList<Zeile>& gruppe : std::as_const(nach_sha)) {
        const bool sortiert = std::any_of(gruppe.begin(), gruppe.end(), [](const Zeile& z) { return !z.neu; });
        const QString wert = sortiert ? KOPIE_SORTIERT : KOPIE_DOPPELT;
        for (const Zeile& z : gruppe)
            if (z.neu) karte.insert(z.id, wert);
    }
    return karte;
}

QHash<qint64, QString> pruefsummen_nach_id(Verbindung& con, const QList<qint64>& ids) {
    QHash<qint64, QString> karte;
    _je_500_ids(con, "SELECT id, sha256 FROM files WHERE " DIGEST " AND id IN ", ids, [&](Abfrage& a) {
        while (a.naechste()) karte.insert(a.ganz("id"), a.text("sha256"));
    });
    return karte;
}

#undef DIGEST

}  // namespace zv::index
