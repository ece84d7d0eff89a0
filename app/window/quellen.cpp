// The source bar and the source folders: rebuilding the bar, adding and
// removing folders. The bar and the dialogs are built in quell_leiste.cpp and
// quellen_aktionen.cpp; the window hands them its slots.

#include <QPushButton>

#include "app/window/hauptfenster.h"
#include "app/window/quell_leiste.h"
#include "app/window/quellen_aktionen.h"

namespace zv::app {

void Hauptfenster::_quellen_neu() {
    const QuellLeiste l = quellen_neu(quell_lay, con, !scanner.isNull(), !handy.isNull(),
                                      {[this](const index::Quelle& q) { _quelle_weg(q); }, [this] { _quelle_dazu(); },
                                       [this] { _handy_holen(); }, [this] { _fein_starten(); }, [this] { _scannen(); }});
    b_scan = l.b_scan;
    b_handy = l.b_handy;
}

QuellAufrufe Hauptfenster::_quell_aufrufe() {
    return {[this] { _quellen_neu(); }, [this] { _alles_neu(); }, [this] { _scannen(); }, [this] { _fein_starten(); },
            [this] { return !scanner.isNull(); }};
}

void Hauptfenster::_quelle_dazu() { quelle_dazu(this, con, _quell_aufrufe()); }

void Hauptfenster::_quelle_weg(const index::Quelle& q) { quelle_weg(this, con, q, _quell_aufrufe()); }

}  // namespace zv::app
