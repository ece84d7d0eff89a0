#pragma once
// Execution of an accepted sort plan.

#include <QList>

#include "engine/aktionen.h"
#include "engine/fortschritt.h"
#include "engine/plan.h"

namespace zv::index {

class Verbindung;

// Marks the plan's duplicates and moves (or copies) every other file with its
// RAW companions, each step logged under one new batch number and committed on
// its own; a failing file is left where it was. `fortschritt` gets (i, n)
// after each file that is not a duplicate.
Ergebnis ausfuehren(Verbindung& con, const QList<PlanEintrag>& plan_, bool kopieren = false,
                    const Schritte& fortschritt = nullptr);

}  // namespace zv::index
