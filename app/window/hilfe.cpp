// Help menu, update check, feedback, workflow guide and tour. They come with
// the help work; until then they do nothing.

#include "app/window/hauptfenster.h"

namespace zv::app {

void Hauptfenster::tour_starten() {}
void Hauptfenster::_update_pruefen(bool) {}
void Hauptfenster::_update_zeigen() {}
void Hauptfenster::_workflow_zeigen() {}
void Hauptfenster::_feedback() {}
void Hauptfenster::_hilfe_menue() {}

}  // namespace zv::app
