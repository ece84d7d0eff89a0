/*
 * Reads and writes the import ledger, the table `imports`, over the caller's connection.
 */
#include "phone/importe.h"

#include "engine/katalog.h"

namespace zv::handy {

QSet<std::pair<QString, qint64>> handy_bekannt(index::Verbindung& con, const QString& geraet) {
    QSet<std::pair<QString, qint64>> aus;
    index::Abfrage a = con.abfrage("SELECT path, size FROM imports WHERE device=?", {geraet});
    while (a.naechste()) aus.insert({a.text("path"), a.ganz("size")});
    return aus;
}

void handy_merken(index::Verbindung& con, const QString& geraet, const QString& pfad, qint64 groesse) {
    con.ausfuehren("INSERT OR IGNORE INTO imports(device, path, size) VALUES(?,?,?)", {geraet, pfad, groesse});
    // Committed file by file, so a run that breaks off later keeps the rows recorded before.
    con.commit();
}

}  // namespace zv::handy
