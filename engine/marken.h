#pragma once
// Deletion marks: a marked file stays where it is with status "loeschen"
// until final deletion removes it, to the trash or for good.

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "engine/aktionen.h"
#include "engine/datensaetze.h"
#include "engine/fortschritt.h"

namespace zv::index {

class Verbindung;

// Marks every record (`id` and `path` are read) and logs one mark row each
// under one new batch number; commits once. Returns the number of records.
qint64 vormerken(Verbindung& con, const QList<Datei>& dateien_);

// Gives every given record (`id` is read) that is still marked the status of
// its place: inside the target root "einsortiert", elsewhere "neu". Commits
// once; the log stays as it is.
void zurueckholen(Verbindung& con, const QList<Datei>& dateien_);

// Marked files, of kind `art` when given and not empty, by `taken_at` then `path`.
QList<Datei> vorgemerkt(Verbindung& con, const std::optional<QString>& art = std::nullopt);

// Deletes the marked files (only those in `ids` when given) with their RAW
// companions, into the trash or for good, and drops their rows. A file whose
// path holds something other than its row describes, or whose folder cannot
// be reached, is left with its mark and an error line. A companion that
// another kept file of the folder still claims stays.
Ergebnis endgueltig_loeschen(Verbindung& con, const Schritte& fortschritt = nullptr, bool papierkorb = true,
                             const std::optional<QSet<qint64>>& ids = std::nullopt);

}  // namespace zv::index
