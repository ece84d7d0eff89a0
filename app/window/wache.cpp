// The one guard of every operation that writes the action log or moves files.

#include "app/window/hauptfenster.h"

namespace zv::app {

// A scan, a rotation or another move while the sort run moves files would
// work on rows the run is rewriting.
bool Hauptfenster::_aendern_erlaubt() { return ausf.isNull(); }

}  // namespace zv::app
