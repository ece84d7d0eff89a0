/*
 * Lets a query test insert rows straight into `files` from a few named values and reduce a query's
 * answer to its paths.
 */
#pragma once
// Hand-made rows of `files` for query tests (no files on disk).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "engine/datensaetze.h"
#include "engine/katalog.h"

namespace zv::test {

// `path` is the one field without a default; a test sets it and just the columns it is about.
struct Zeile {
    const char* path;
    const char* taken_at = "2020-01-01T12:00:00";
    const char* date_source = "exif";
    const char* status = "neu";
    const char* kind = "image";
    std::optional<double> duration = std::nullopt;
};

// Inserts the row and returns its id.
inline qint64 einfuegen(index::Verbindung& con, const Zeile& z) {
    // Size 60000 and mtime 1.5 are fixed here, so rows cannot differ in them.
    con.ausfuehren(
        "INSERT INTO files (path, size, mtime, kind, taken_at, date_source, duration, status) "
        "VALUES (?, 60000, 1.5, ?, ?, ?, ?, ?)",
        {QString::fromUtf8(z.path), QString::fromUtf8(z.kind), QString::fromUtf8(z.taken_at),
         QString::fromUtf8(z.date_source), index::wert(z.duration), QString::fromUtf8(z.status)});
    return con.letzte_id();
}

// Keeps the order of `dateien`, so comparing the result also checks sorting.
inline QStringList pfade(const QList<index::Datei>& dateien) {
    QStringList p;
    for (const index::Datei& d : dateien) p << d.path;
    return p;
}

}  // namespace zv::test
