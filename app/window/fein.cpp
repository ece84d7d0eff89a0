// Fine sorting: the header panel, the mode and the left list's and grid's
// handlers in it. Their functions live in app/fine/; the window
// keeps the mode's state and hands them what they read (_fein_anschluss).

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>

#include "app/browse/links_liste.h"
#include "app/fine/kopf.h"
#include "app/fine/liste.h"
#include "app/fine/menue.h"
#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/window/hauptfenster.h"

namespace zv::app {

// The app:: prefix reaches the free function that builds the panel; the bare name would find this
// member again. The two labels are kept because _ordner_zeigen writes the open folder's name and
// path into them.
QWidget* Hauptfenster::_fein_kopf() {
    const FeinKopf k = app::_fein_kopf(_fein_anschluss());
    fein_name = k.fein_name;
    fein_pfad = k.fein_pfad;
    return k.kopf;
}

// Built afresh for each use, since the pointers are copied as they stand at that moment. The tile
// delegate must exist before the first call, because the address of its field is taken through
// kachel. The lambdas hold the window itself, so the record must not outlive it.
FeinAnschluss Hauptfenster::_fein_anschluss() {
    FeinAnschluss a;
    a.dienste = _dienste();
    a.monate = monate;
    a.raster = raster;
    a.status = statusBar();
    a.esc_schnitt = esc_schnitt;
    a.geschnitten = &kachel->geschnitten;
    a.baum = baum;
    // Read when called rather than copied, so a folder change after the record was built is still
    // seen.
    a.offen = [this] { return ordner_ansicht; };
    a.filter_neu = [this] { _filter_neu(); };
    a.auswahl = [this] { return _auswahl(); };
    a.doppelte_zeigen = [this] { reiter->setCurrentIndex(REITER_DOPPELTE); };
    return a;
}

void Hauptfenster::_fein_starten(const std::optional<QString>& pfad) {
    // Leaving the duplicates tab first means _ordner_zeigen finds another tab open and refreshes
    // by itself.
    if (reiter->currentIndex() == REITER_DOPPELTE) reiter->setCurrentIndex(REITER_BILDER);
    fein = true;
    _ordner_zeigen(fein_start_ordner(con, pfad));
}

// Takes both the folder and the mode from the looked-up view, so fein may come out different from
// what the caller set.
void Hauptfenster::_ordner_zeigen(const std::optional<QString>& pfad) {
    const OrdnerAnsicht v = ordner_ansicht_fuer(con, pfad, fein);
    ordner_ansicht = v.ordner;
    fein = v.fein;
    if (v.schnitt_weg && schnitt.aktiv()) {
        // Emptied before it is shown, so the display is given the cleared cut.
        schnitt = {};
        _schnitt_anzeigen(schnitt, _fein_anschluss());
    }
    fein_modus = QStringLiteral("alle");
    fein_alle_gewollt = false;
    // The overview of the folder shown before must not let this one be loaded whole.
    _fein_o.reset();
    monate->fein = fein;
    wohin->setVisible(!fein);
    fein_kopf->setVisible(fein);
    if (fein) {
        fein_name->setText(v.kopf.name);
        fein_pfad->setText(v.kopf.pfad);
    }
    // The chip stands for a folder opened outside fine sorting; within it the header panel names
    // the folder instead.
    const bool chip = ordner_ansicht && !fein;
    if (chip) b_ordner_ansicht->setText(v.chip);
    b_ordner_ansicht->setVisible(chip);
    {
        // A selection signal now would fill the grid for the old list.
        const QSignalBlocker still(monate);
        monate->clearSelection();
    }
    if (reiter->currentIndex() == REITER_DOPPELTE)
        reiter->setCurrentIndex(REITER_BILDER);  // its handler refreshes everything
    else
        _alles_neu();
}

// The overview has to be stored first, because _fein_raster passes it on to work out the grid.
void Hauptfenster::_fein_links() {
    _fein_o = app::_fein_links(*monate, con, art, _filter_kw(), fein_modus, schnitt);
    _fein_raster();
}

void Hauptfenster::_fein_raster() {
    const FeinRaster r = app::_fein_raster(*monate, con, art, _filter_kw(), _fein_o, fein_alle_gewollt);
    // Without a change, the rows, the mode and the buttons all stay as they are.
    if (!r.aendern) return;
    fein_modus = r.modus;
    model->setzen(r.zeilen);
    if (r.hinweis) _melden(*r.hinweis);
    b_holen->setVisible(r.holen);
    b_verschieben->hide();
    b_links->setVisible(r.drehen);
    b_rechts->setVisible(r.drehen);
    _auswahl_neu();
}

void Hauptfenster::_links_klick(QListWidgetItem* it) {
    const LinksKlick k = app::_links_klick(fein, it->data(Qt::UserRole), ordner_ansicht, fein_alle_gewollt);
    if (k.zeigen) {
        _ordner_zeigen(*k.zeigen);
    } else if (k.alle_laden) {
        // Set before the rebuild, which reads it. It holds for later rebuilds too, until
        // _ordner_zeigen resets it for the next folder.
        fein_alle_gewollt = true;
        _fein_raster();
    }
}

void Hauptfenster::_links_abgelegt(const QVariant& d) { app::_links_abgelegt(_fein_anschluss(), d); }
void Hauptfenster::_links_menue(const QPoint& pos) { links_menue_zeigen(_fein_anschluss(), schnitt, fein, pos); }
void Hauptfenster::_raster_menue(const QPoint& pos) {
    raster_menue_zeigen(_fein_anschluss(), schnitt, fein, fein_modus, pos);
}
void Hauptfenster::_ausschneiden_abbrechen() { app::_ausschneiden_abbrechen(schnitt, _fein_anschluss()); }

}  // namespace zv::app
