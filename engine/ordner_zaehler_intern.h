#pragma once
// Reading the kept counts of files_je_ordner: the folder overview and a
// folder's month list without visiting every file below the folder.

#include <QString>

#include "engine/abfragen.h"
#include "engine/abfragen_intern.h"

namespace zv::index {

// The counts of the kind's files below `ordner` that the folder view shows:
// a condition on files_je_ordner selecting exactly the stored folders that
// hold the rows _filter selects for that folder.
FilterBedingung _zaehler_bedingung(const QString& art, const QString& ordner);

// The month list of a folder view without further filters, from the counts;
// absent for any other filter.
std::optional<MonatsListe> _monate_gezaehlt(Verbindung& con, const QString& art, const Filter& filter);

}  // namespace zv::index
