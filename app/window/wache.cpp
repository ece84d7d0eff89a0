// The one guard of every operation that writes the action log or moves files.

#include "app/window/hauptfenster.h"
#include "app/workers/rueckgaengig_thread.h"
#include "languages/sprache.h"

namespace zv::app {

// A scan, a rotation or another move while the sort run or an undo moves
// files would work on rows the run is rewriting. A refusal says why, so a
// drop or a key that does nothing is not taken for a fault.
bool Hauptfenster::_aendern_erlaubt() {
    if (ausf.isNull()) return true;
    if (qobject_cast<RueckgaengigThread*>(ausf.data()))
        _melden(sprache::t(
            QStringLiteral("Gerade wird die letzte Aktion rückgängig gemacht – bitte warte, bis das fertig ist.")));
    else
        _melden(sprache::t(QStringLiteral("Gerade werden Dateien einsortiert – bitte warte, bis das fertig ist.")));
    return false;
}

}  // namespace zv::app
