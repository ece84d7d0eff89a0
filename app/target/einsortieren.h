#pragma once
// Sorting a list of file records into a folder: the copies question, the dry
// run, the marks for the copies once the plan is accepted, then the run.
// Cancelling at the question or at the dry run changes nothing.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "engine/datensaetze.h"

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct SortierAnschluss;

// The records of `aus` that need not be sorted: first those whose copy lies
// sorted in the target already, then each "doppelt" record whose stored
// checksum an earlier "doppelt" record of the list shares. `kopien` is the
// grid's copies map. Records without a stored checksum are never copies.
QList<index::Datei> _kopien_in(index::Verbindung& con, const QHash<qint64, QString>& kopien,
                               const QList<index::Datei>& aus);

// Sorts `liste` (the grid's selection, or what a paste hands over, taken once)
// into `zielordner` (Qt's form is fine). Nothing happens for an empty list,
// an empty or absent folder, or while the guard says no. Returns once the run
// is started or the operation has ended.
void _einsortieren(const SortierAnschluss& a, const QHash<qint64, QString>& kopien,
                   const std::optional<QString>& zielordner, const QList<index::Datei>& liste);

}  // namespace zv::app
