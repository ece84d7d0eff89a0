/*
 * Builds the rows of the `actions` log and updates a moved file's `files` row. A caller fetches
 * one batch number and one time stamp, then hands both to every row it logs, so the rows of one
 * run can be told to belong together. None of these functions commits: their writes take effect
 * with the caller's transaction.
 */
#include "engine/aktionen_intern.h"

#include <QDateTime>

#include "engine/fehler.h"
#include "engine/katalog.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

QString op_rotate(int grad) { return QStringLiteral("rotate:") + QString::number(grad); }

qint64 _batch_nummer(Verbindung& con) {
    Abfrage a = con.abfrage("SELECT MAX(batch_id) AS m FROM actions");
    // MAX over an empty table still yields one row, holding NULL, so the empty optional becomes 0
    // and the first batch is 1; with 41 as the highest, the next is 42.
    const std::optional<qint64> hoechste = a.naechste() ? a.opt_ganz("m") : std::nullopt;
    return hoechste.value_or(0) + 1;
}

QString _zeitstempel() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

void _protokollieren(Verbindung& con, qint64 batch_id, const QString& ts, const QString& op,
                     const QString& old_path, const QString& new_path, std::optional<qint64> file_id) {
    // Without an id the column is left out of the INSERT altogether.
    if (file_id)
        con.ausfuehren("INSERT INTO actions(batch_id, ts, op, old_path, new_path, file_id) VALUES(?,?,?,?,?,?)",
                       {batch_id, ts, op, old_path, new_path, *file_id});
    else
        con.ausfuehren("INSERT INTO actions(batch_id, ts, op, old_path, new_path) VALUES(?,?,?,?,?)",
                       {batch_id, ts, op, old_path, new_path});
}

void _ort_eintragen(Verbindung& con, qint64 file_id, const QString& pfad, const QString& status) {
    const auto info = platform::datei_info(pfad);
    if (!info) {
        // Not readable just after the step: the row keeps what it knew.
        con.ausfuehren("UPDATE files SET path=?, status=? WHERE id=?", {pfad, status, file_id});
        return;
    }
    con.ausfuehren("UPDATE files SET path=?, status=?, size=?, mtime=? WHERE id=?",
                   {pfad, status, info->size, info->mtime, file_id});
}

QString _fehlerzeile(const QString& pfad, const QString& text) { return pfad::basisname(pfad) + QStringLiteral(": ") + text; }

QString _fehlerzeile(const QString& pfad, const std::exception& e) {
    // Callers catch std::exception, so the cast is what brings back the error's own QString text;
    // other exceptions have their what() bytes read as UTF-8.
    if (const auto* f = dynamic_cast<const Fehler*>(&e)) return _fehlerzeile(pfad, f->text());
    return _fehlerzeile(pfad, QString::fromUtf8(e.what()));
}

}  // namespace zv::index
