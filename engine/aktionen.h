#pragma once
// The action log (table `actions`): what its rows mean, how batches are
// numbered, and the result pair that batch operations hand back.

#include <QString>
#include <QStringList>

#include <optional>

namespace zv::index {

class Verbindung;

// Row kinds (`op`).
inline const QString OP_MOVE = QStringLiteral("move");
inline const QString OP_COPY = QStringLiteral("copy");
inline const QString OP_MARK = QStringLiteral("mark");
// "rotate:" and the clockwise angle in whole degrees (90 or 270).
QString op_rotate(int grad);

// The batch number of a logging operation: highest `batch_id` of the whole log
// (undone rows included) plus 1, 1 for an empty log. Taken once, before the
// operation's first row; it is reserved nowhere.
qint64 _batch_nummer(Verbindung& con);

// Local time to the second, "YYYY-MM-DDTHH:MM:SS": the `ts` of every row one call writes.
QString _zeitstempel();

// Takes the catalogue's write lock before a step that changes the disk and
// then the catalogue, so the catalogue write cannot fail for want of it.
void _schreibsperre(Verbindung& con);

// One log row. `file_id` is absent for a RAW companion, which has no catalogue row.
void _protokollieren(Verbindung& con, qint64 batch_id, const QString& ts, const QString& op,
                     const QString& old_path, const QString& new_path, std::optional<qint64> file_id);

// A moved file's catalogue row: its new path and status, and the size and time
// of the file now lying there (a FAT or exFAT target rounds the time).
void _ort_eintragen(Verbindung& con, qint64 file_id, const QString& pfad, const QString& status);

// The result pair of execution, undo, rotation and final deletion: files
// completed (companions never count) and one line per failure, in order.
struct Ergebnis {
    qint64 ok = 0;
    QStringList fehler;
};

// "basename: text" for the file at `pfad`.
QString _fehlerzeile(const QString& pfad, const QString& text);
// The same with the text of a caught exception (translated text for our own errors).
QString _fehlerzeile(const QString& pfad, const std::exception& e);

}  // namespace zv::index
