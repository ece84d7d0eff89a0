// The target column on the right: delete field, target root, folder tree.
// The column and its operations are built by the target subsystem; the window
// keeps its widgets and hands it its services and slots. Whatever moves files,
// marks them or renames and deletes folders asks the guard where it does so.

#include <QLabel>
#include <QPushButton>

#include "app/target/anschluss.h"
#include "app/target/baum_menue.h"
#include "app/target/loesch_feld.h"
#include "app/target/name_abfrage.h"
#include "app/target/ordner_aktionen.h"
#include "app/target/wohin_spalte.h"
#include "app/target/ziel_baum.h"
#include "app/window/hauptfenster.h"

namespace zv::app {

ZielAnschluss Hauptfenster::_ziel_anschluss() {
    ZielAnschluss a;
    a.dienste = _dienste();
    a.korb_zeigen = [this] { _korb_zeigen(); };
    a.endgueltig = [this] { _endgueltig(); };
    return a;
}

QWidget* Hauptfenster::_wohin_spalte() {
    const WohinSpalte s = app::_wohin_spalte(_ziel_anschluss());
    loesch_feld = s.loesch_feld;
    b_endgueltig2 = s.b_endgueltig2;
    ziel_text = s.ziel_text;
    baum = s.baum;
    wohin_hinweis = s.wohin_hinweis;
    return s.wohin;
}

void Hauptfenster::_ziel_laden() { app::_ziel_laden(con, *ziel_text, *baum); }
void Hauptfenster::_ziel_aendern() { app::_ziel_aendern(this, con, *ziel_text, *baum); }
void Hauptfenster::_ordner_oeffnen(const QString& pfad) { app::_ordner_oeffnen(con, pfad); }
void Hauptfenster::_neuer_ordner(const std::optional<QString>& in_ordner) {
    app::_neuer_ordner(this, con, *baum, in_ordner);
}
void Hauptfenster::_ordner_umbenennen(const QString& pfad) { app::_ordner_umbenennen(_dienste(), pfad, baum); }
void Hauptfenster::_ordner_loeschen(const QString& pfad) { app::_ordner_loeschen(_dienste(), pfad); }
void Hauptfenster::_baum_menue(const QPoint& pos) { app::_baum_menue(_ziel_anschluss(), *baum, pos); }
NamensAntwort Hauptfenster::_name_abfragen(const QString& titel, const QString& text, const QString& vorgabe,
                                           const std::optional<QString>& unter) {
    return app::_name_abfragen(this, titel, text, vorgabe, unter);
}

}  // namespace zv::app
