#include "engine/kopien.h"

#include <algorithm>
#include <utility>

#include "engine/katalog.h"

namespace zv::index {

QHash<qint64, QString> kopien(Verbindung& con) {
    // A digest counts once two taking-part rows share it; the database counts.
    // An empty text is a digest not yet computed, like NULL.
    Abfrage a = con.abfrage(
        "SELECT id, sha256, status FROM files WHERE status IN ('neu','einsortiert') "
        "AND sha256 IS NOT NULL AND sha256!='-' AND sha256!='' AND sha256 IN ("
        "SELECT sha256 FROM files WHERE status IN ('neu','einsortiert') "
        "AND sha256 IS NOT NULL AND sha256!='-' AND sha256!='' GROUP BY sha256 HAVING COUNT(*) > 1)");
    struct Zeile {
        qint64 id;
        bool neu;
    };
    QHash<QString, QList<Zeile>> nach_sha;
    while (a.naechste())
        nach_sha[a.text("sha256")].append({a.ganz("id"), a.text("status") == u"neu"});

    QHash<qint64, QString> karte;
    for (const QList<Zeile>& gruppe : std::as_const(nach_sha)) {
        const bool sortiert = std::any_of(gruppe.begin(), gruppe.end(), [](const Zeile& z) { return !z.neu; });
        const QString wert = sortiert ? QStringLiteral("sortiert") : QStringLiteral("doppelt");
        for (const Zeile& z : gruppe)
            if (z.neu) karte.insert(z.id, wert);
    }
    return karte;
}

}  // namespace zv::index
