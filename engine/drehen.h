#pragma once
// Turning image files in place by quarter and half turns, with their catalogue
// row, thumbnail and action log kept right so that undo can turn them back.

#include <QList>
#include <QString>

#include "engine/aktionen.h"
#include "engine/datensaetze.h"

namespace zv::index {

class Verbindung;

// Whether the name's extension (any case) is one of DREHBAR. Looks at the name only.
bool drehbar(const QString& pfad);

// Turns every record of `dateien_` on its own and logs each turned file
// ("rotate:" + grad) under one new batch, committing per file. A failed file
// is rolled back (and turned back when it was already turned), gives one
// line of the result, and the rest go on. The records are updated in place.
Ergebnis drehen(Verbindung& con, QList<Datei>& dateien_, int grad);

}  // namespace zv::index
