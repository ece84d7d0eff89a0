#pragma once
// The scan: brings the catalogue's `files` up to date with every source folder
// and then with what lies in the target root. Runs on a worker thread with a
// connection of its own.

#include <QString>
#include <QStringList>

#include "engine/fortschritt.h"

namespace zv::index {

struct ScanErgebnis {
    qint64 neu = 0;        // dates read for paths without a known row
    qint64 geaendert = 0;  // dates read again: size or time changed
    qint64 entfernt = 0;   // known rows whose file was not found
    QStringList offline;   // sources not reachable (see quelle_erreichbar) or gone during their walk, as registered
    qint64 ziel = 0;       // files of the target root that needed reading
    bool abgebrochen = false;
};

// Both arguments may be absent: no reports, and a private flag nothing sets.
// Dates are read only for new and changed files, in batches of up to 50 on a
// few threads while no write lock is held; each batch is then written in walk
// order through one statement (in one short transaction with the batches
// already read after it) while the next ones are read. Catalogue and callback
// errors are thrown on.
ScanErgebnis scan(const Fortschritt& fortschritt = {}, Abbruch* abbruch = nullptr);

}  // namespace zv::index
