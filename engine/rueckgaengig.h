#pragma once
// Undo of the newest logged batch: a sort run (with its companions and the
// marks of its duplicates), a marking for deletion, or a rotation.

#include <QString>

#include <optional>

#include "engine/aktionen.h"
#include "engine/fortschritt.h"

namespace zv::index {

class Verbindung;

// What undo would reverse next: the highest batch that still has open rows.
// `anzahl` counts its open rows with a catalogue id (companions never count);
// `op` and `ts` come from a move or copy row when the batch has one, so a sort
// run that also marked duplicates is named by what happens to its files.
struct LetzteAktion {
    qint64 batch_id = 0;
    qint64 anzahl = 0;
    QString op;
    QString ts;
};
std::optional<LetzteAktion> letzte_aktion(Verbindung& con);

// Reverses the open rows of the last action, newest first, each row committed
// on its own: moves go back (never over anything), copies go to the recycle
// bin, marks and moved files get the status of their place, rotations are
// turned back. A row that fails stays open, is rolled back and gives one error
// line. Month and unsure-date folders emptied on the way are removed.
// `fortschritt` gets (i, n) after each of the batch's n open rows, failed ones too.
Ergebnis rueckgaengig(Verbindung& con, const Schritte& fortschritt = nullptr);

}  // namespace zv::index
