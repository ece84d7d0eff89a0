#pragma once
// Writes a file record into the catalogue as the scan would have left it.

#include "engine/datensaetze.h"
#include "engine/katalog.h"

namespace zv::test {

inline qint64 zeile_einfuegen(index::Verbindung& con, index::Datei d) {
    if (d.kind.isEmpty()) d.kind = QStringLiteral("image");
    con.ausfuehren(
        "INSERT INTO files (source_id, path, size, mtime, kind, taken_at, date_source, width, height, duration, "
        "sha256, phash, status) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {index::wert(d.source_id), d.path, d.size, d.mtime, d.kind, index::wert(d.taken_at), index::wert(d.date_source),
         index::wert(d.width), index::wert(d.height), index::wert(d.duration), index::wert(d.sha256),
         index::wert(d.phash), d.status});
    return con.letzte_id();
}

}  // namespace zv::test
