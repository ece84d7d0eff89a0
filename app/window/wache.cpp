// The one guard of every operation that writes the action log or moves files.

#include "app/window/hauptfenster.h"
#include "languages/sprache.h"

namespace zv::app {

// A scan, a rotation or another move while the sort run moves files would
// work on rows the run is rewriting. A refusal says why, so a drop or a key
// that does nothing is not taken for a fault.
bool Hauptfenster::_aendern_erlaubt() {
    if (ausf.isNull()) return true;
    _melden(sprache::t(QStringLiteral("Gerade werden Dateien einsortiert – bitte warte, bis das fertig ist.")));
    return false;
}

}  // namespace zv::app
