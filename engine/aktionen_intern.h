#pragma once
// Writing the action log; engine side only.

#include "engine/aktionen.h"

namespace zv::index {

// The batch number of a logging operation: highest `batch_id` of the whole log
// (undone rows included) plus 1, 1 for an empty log. Taken once, before the
// operation's first row; it is reserved nowhere.
qint64 _batch_nummer(Verbindung& con);

// Local time to the second, "YYYY-MM-DDTHH:MM:SS": the `ts` of every row one call writes.
QString _zeitstempel();

// One log row. `file_id` is absent for a RAW companion, which has no catalogue row.
void _protokollieren(Verbindung& con, qint64 batch_id, const QString& ts, const QString& op,
                     const QString& old_path, const QString& new_path, std::optional<qint64> file_id);

// A moved file's catalogue row: its new path and status, and the size and time
// of the file now lying there (a FAT or exFAT target rounds the time).
void _ort_eintragen(Verbindung& con, qint64 file_id, const QString& pfad, const QString& status);

// "basename: text" for the file at `pfad`.
QString _fehlerzeile(const QString& pfad, const QString& text);

// The same with the text of a caught exception (translated text for our own errors).
QString _fehlerzeile(const QString& pfad, const std::exception& e);

}  // namespace zv::index
