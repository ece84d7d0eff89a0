// Help menu, update check, feedback, workflow guide and tour. They are built
// by the help subsystem; the window hands them its widgets and its slots.

#include <QPushButton>

#include "app/browse/links_liste.h"
#include "app/help/feedback.h"
#include "app/help/hilfe_menue.h"
#include "app/help/tour.h"
#include "app/help/tour_schritte.h"
#include "app/help/update_pruefung.h"
#include "app/shell/produkt.h"
#include "app/target/loesch_feld.h"
#include "app/window/hauptfenster.h"

namespace zv::app {

// Each target is read when its step is shown: the scan button may have been rebuilt since.
void Hauptfenster::tour_starten() {
    app::tour_starten(this, reiter, tour,
                      TourZiele{[this] { return quell_leiste; }, [this] { return b_scan.data(); },
                                [this] { return reiter; }, [this] { return monate; },
                                [this] { return raster; }, [this] { return wohin; },
                                [this] { return loesch_feld; }, [this] { return b_zurueck; },
                                [this] { return b_hilfe; }},
                      [this] { _tour_fertig(); });
}

void Hauptfenster::_tour_fertig() {
    tour = nullptr;
    tour_gesehen_merken(con);
}

void Hauptfenster::_update_pruefen(bool von_hand) { update->_update_pruefen(von_hand); }
void Hauptfenster::_update_zeigen() { update->_update_zeigen(); }
void Hauptfenster::_workflow_zeigen() { workflow_zeigen(this); }
void Hauptfenster::_feedback() { feedback(this); }
void Hauptfenster::_ueber() { ueber(this); }

void Hauptfenster::_hilfe_menue() {
    hilfe_menue(this, b_hilfe, con, STORE,
                {[this] { tour_starten(); }, [this](bool von_hand) { _update_pruefen(von_hand); },
                 [this] { _ueber(); }});
}

}  // namespace zv::app
