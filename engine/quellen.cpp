#include "engine/quellen.h"

#include "engine/katalog.h"
#include "platform/pfad.h"

namespace zv::index {

QList<Quelle> quellen(Verbindung& con) {
    QList<Quelle> liste;
    // NOCASE folds exactly A-Z and compares everything else by code point.
    Abfrage a = con.abfrage("SELECT id, path, recursive FROM sources ORDER BY path COLLATE NOCASE");
    while (a.naechste()) liste.append(Quelle::aus(a));
    return liste;
}

QHash<qint64, qint64> dateien_je_quelle(Verbindung& con) {
    QHash<qint64, qint64> zahl;
    Abfrage a = con.abfrage("SELECT source_id, COUNT(*) AS n FROM files WHERE source_id IS NOT NULL GROUP BY source_id");
    while (a.naechste()) zahl.insert(a.ganz("source_id"), a.ganz("n"));
    return zahl;
}

void quelle_hinzufuegen(Verbindung& con, const QString& pfad, bool rekursiv) {
    con.ausfuehren("INSERT OR IGNORE INTO sources (path, recursive) VALUES (?, ?)",
                   {pfad::normalisieren(pfad), rekursiv ? 1 : 0});
    con.commit();
}

void quelle_entfernen(Verbindung& con, qint64 sid) {
    con.ausfuehren("DELETE FROM files WHERE source_id = ?", {sid});
    con.ausfuehren("DELETE FROM sources WHERE id = ?", {sid});
    con.commit();
}

}  // namespace zv::index
