#include "engine/kopien.h"

#include <QPair>

#include <optional>
#include <utility>

#include "engine/abfragen_intern.h"
#include "engine/datensaetze.h"
#include "engine/katalog.h"
#include "platform/dateiinfo.h"

namespace zv::index {

// A stored digest that can be compared. An empty text is a digest not yet
// computed, like NULL.
#define DIGEST "sha256 IS NOT NULL AND sha256!='-' AND sha256!=''"

QHash<qint64, QString> kopien(Verbindung& con) {
    // A digest counts once two taking-part rows share it; the database counts.
    Abfrage a = con.abfrage(
        "SELECT id, path, sha256, status FROM files WHERE status IN ('neu','einsortiert') "
        "AND " DIGEST " AND sha256 IN ("
        "SELECT sha256 FROM files WHERE status IN ('neu','einsortiert') "
        "AND " DIGEST " GROUP BY sha256 HAVING COUNT(*) > 1)");
    struct Zeile {
        qint64 id;
        QString path;
        bool neu;
        std::optional<platform::DateiIdentitaet> ich;
    };
    QHash<QString, QList<Zeile>> nach_sha;
    while (a.naechste())
        nach_sha[a.text("sha256")].append({a.ganz("id"), a.text("path"), a.text("status") == STATUS_NEU, std::nullopt});

    QHash<qint64, QString> karte;
    for (QList<Zeile>& gruppe : nach_sha) {
        // Two rows of one file (a hard link, a folder registered twice) are no
        // copies of each other: only another file with the same bytes counts.
        struct Zahl {
            int neu = 0, sortiert = 0;
        };
        Zahl alle;
        QHash<QPair<quint64, quint64>, Zahl> je_datei;
        const auto schluessel = [](const Zeile& z) { return qMakePair(z.ich->geraet, z.ich->knoten); };
        for (Zeile& z : gruppe) {
            z.ich = platform::datei_identitaet(z.path);
            (z.neu ? alle.neu : alle.sortiert)++;
            if (z.ich) (z.neu ? je_datei[schluessel(z)].neu : je_datei[schluessel(z)].sortiert)++;
        }
        for (const Zeile& z : gruppe) {
            if (!z.neu) continue;
            const Zahl selbst = z.ich ? je_datei.value(schluessel(z)) : Zahl{1, 0};
            if (alle.sortiert > selbst.sortiert)
                karte.insert(z.id, KOPIE_SORTIERT);
            else if (alle.neu > selbst.neu)
                karte.insert(z.id, KOPIE_DOPPELT);
        }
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
