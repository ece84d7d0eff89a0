// The source bar. Its chips and buttons come with the source folders; the
// bar stays empty until then.

#include "app/window/hauptfenster.h"

namespace zv::app {

void Hauptfenster::_quellen_neu() {}

}  // namespace zv::app
