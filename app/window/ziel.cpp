// The target column on the right: delete field, target root, folder tree.
// The column itself is built by the target subsystem; the window keeps its
// widgets and hands it the slots behind drops and clicks.

#include <QLabel>
#include <QPushButton>

#include "app/target/anschluss.h"
#include "app/target/loesch_feld.h"
#include "app/target/wohin_spalte.h"
#include "app/target/ziel_baum.h"
#include "app/window/hauptfenster.h"

namespace zv::app {

QWidget* Hauptfenster::_wohin_spalte() {
    const ZielAnschluss a{this, &con, {}, {}, {}, {}, {}, {}};
    const WohinSpalte s = app::_wohin_spalte(a);
    loesch_feld = s.loesch_feld;
    b_endgueltig2 = s.b_endgueltig2;
    ziel_text = s.ziel_text;
    baum = s.baum;
    wohin_hinweis = s.wohin_hinweis;
    return s.wohin;
}

}  // namespace zv::app
