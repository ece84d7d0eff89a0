// The filter row's dict, the left list and the grid it shows. The rebuilds
// are the browse view's; in fine-sort mode they hand over to fein.cpp.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "app/browse/links_liste.h"
#include "app/browse/links_neu.h"
#include "app/browse/raster_stand.h"
#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/target/loesch_feld.h"
#include "app/window/hauptfenster.h"
#include "engine/abfragen.h"
#include "engine/fotos_dabei.h"

namespace zv::app {

namespace {
// The film-strip row leaves room for the scroll bar and the margins.
constexpr int STREIFEN_RAND = 28;
}  // namespace

index::Filter Hauptfenster::_filter_kw() const {
    return filter_kw(f_jahr->currentData(), f_quelle->currentData(), f_suche->text(), ordner_ansicht, art,
                     f_dauer->currentData());
}

void Hauptfenster::_filter_neu() {
    ++_filter_laeufe;
    if (fein && ordner_ansicht) {
        _fein_links();
        return;
    }
    const LoeschStand s = links_neu(*monate, con, art, _filter_kw());
    loesch_feld->setText(s.text);
    b_endgueltig2->setVisible(s.endgueltig_sichtbar);
    _raster_neu();
}

void Hauptfenster::_raster_neu() {
    if (fein && ordner_ansicht) {
        _fein_raster();
        return;
    }
    const RasterStand s = raster_stand(*monate, con, art, _filter_kw());
    model->setzen(s.dateien);
    b_holen->setVisible(s.holen);
    b_verschieben->setVisible(s.verschieben);
    b_links->setVisible(s.drehen);
    b_rechts->setVisible(s.drehen);
    _streifen_ansicht(!s.papierkorb);
    leer_text->setText(leer_hinweis());
    leer_box->setVisible(leer_zustand(model->rowCount(), s.papierkorb, _filter_kw(), con, art));
    _auswahl_neu();
}

void Hauptfenster::_streifen_ansicht(bool moeglich) {
    const bool an = streifen_gewollt(moeglich, art, f_dauer->currentData());
    if (an) {
        kachel->foto_dabei = index::fotos_dabei(con, model->zeilen);
        kachel->breite = raster->viewport()->width() - STREIFEN_RAND;
    }
    if (an == kachel->streifen) {
        if (an) raster->doItemsLayout();
        return;
    }
    kachel->streifen = an;
    _raster_modus(an);
}

void Hauptfenster::_auswahl_neu() {
    _wohin_hinweis();
    const QModelIndexList gewaehlt = raster->selectionModel()->selectedIndexes();
    qint64 bytes = 0;
    for (const QModelIndex& i : gewaehlt) bytes += i.data(Qt::UserRole).value<index::Datei>().size;
    auswahl_text->setText(auswahl_status(model->rowCount(), static_cast<int>(gewaehlt.size()), bytes));
}

}  // namespace zv::app
