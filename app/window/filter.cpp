// The filter row's dict, the left list and the grid it shows. The rebuilds
// are the browse view's; in fine-sort mode they hand over to fein.cpp.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/browse/links_liste.h"
#include "app/browse/links_neu.h"
#include "app/browse/monat_delegate.h"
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

// Small catalogues rebuild on the window's thread, done when the call returns,
// as every caller and test expects; large ones (HINTERGRUND_AB) hand the reads
// to the worker and show its newest result. Every rebuild takes a new number,
// so a result still on its way from an earlier one is dropped.
void Hauptfenster::_filter_neu() {
    ++_filter_laeufe;
    ++_ansicht.nr;
    if (fein && ordner_ansicht) {
        _ansicht.links_offen = _ansicht.alles_offen = false;
        _fein_links();
        return;
    }
    if (_im_hintergrund()) {
        _ansicht_anfragen(true);
        return;
    }
    // The worker's refresh did not come: it is made here.
    if (_ansicht.alles_offen) {
        _alles_neu();
        return;
    }
    _ansicht.links_offen = false;
    const LoeschStand s = links_neu(*monate, con, art, _filter_kw());
    loesch_feld->setText(s.text);
    b_endgueltig2->setVisible(s.endgueltig_sichtbar);
    _raster_neu();
}

void Hauptfenster::_raster_neu() {
    ++_ansicht.nr;
    if (fein && ordner_ansicht) {
        _fein_raster();
        return;
    }
    if (_im_hintergrund()) {
        _ansicht_anfragen(false);
        return;
    }
    // The worker's left list did not come: it is rebuilt here with the grid.
    if (_ansicht.links_offen) {
        _filter_neu();
        return;
    }
    const index::Filter f = _filter_kw();
    RasterStand s = raster_stand(*monate, con, art, f);
    _raster_zeigen(s, f);
}

void Hauptfenster::_raster_zeigen(RasterStand& s, const index::Filter& filter, PfadIndex pos) {
    model->setzen(std::move(s.dateien), std::move(pos));
    b_holen->setVisible(s.holen);
    b_verschieben->setVisible(s.verschieben);
    b_links->setVisible(s.drehen);
    b_rechts->setVisible(s.drehen);
    _streifen_ansicht(!s.papierkorb);
    leer_text->setText(leer_hinweis());
    leer_box->setVisible(leer_zustand(model->rowCount(), s.papierkorb, filter, con, art));
    _auswahl_neu();
}

bool Hauptfenster::_im_hintergrund() const { return _ansicht.zeilen >= _ansicht.ab; }

void Hauptfenster::_suche_getippt() {
    if (!_im_hintergrund() || (fein && ordner_ansicht)) {
        _filter_neu();
        return;
    }
    if (!_ansicht.pause) {
        _ansicht.pause = new QTimer(this);
        _ansicht.pause->setSingleShot(true);
        _ansicht.pause->setInterval(TIPP_PAUSE_MS);
        connect(_ansicht.pause, &QTimer::timeout, this, [this] { _filter_neu(); });
    }
    _ansicht.pause->start();
}

AnsichtThread* Hauptfenster::_neuer_ansicht() { return new AnsichtThread(this); }

void Hauptfenster::_ansicht_anfragen(bool links) {
    links = links || _ansicht.links_offen;
    _ansicht.links_offen = links;
    // The search typed so far goes with this rebuild.
    if (links && _ansicht.pause) _ansicht.pause->stop();
    QList<QVariant> schluessel = gewaehlte_schluessel(*monate);
    if (!links && schluessel.contains(QVariant(SCHLUESSEL_LOESCHEN))) {
        // The deletion view stands alone, chosen in one step.
        const QSignalBlocker still(monate);
        for (QListWidgetItem* it : monate->selectedItems())
            if (it->data(ROLLE_SCHLUESSEL) != QVariant(SCHLUESSEL_LOESCHEN)) it->setSelected(false);
        schluessel = {QVariant(SCHLUESSEL_LOESCHEN)};
    }
    _ansicht.anfrage = AnsichtAnfrage{art, _filter_kw(), schluessel, links, _ansicht.alles_offen, fein};
    if (!_ansicht.thread) {
        AnsichtThread* w = _neuer_ansicht();
        _ansicht.thread = w;
        connect(w, &AnsichtThread::fertig, this, [this](quint64 nr) {
            if (nr != _ansicht.nr || !_ansicht.thread) return;
            if (std::optional<AnsichtDaten> d = _ansicht.thread->abholen(nr)) _ansicht_zeigen(nr, std::move(*d));
        });
        connect(w, &AnsichtThread::gescheitert, this, [this](const QString& text) {
            _ansicht.thread.clear();
            _job_gescheitert(text);
        });
        w->start();
    }
    _ansicht.thread->anfragen(_ansicht.nr, _ansicht.anfrage);
}

void Hauptfenster::_ansicht_zeigen(quint64 nr, AnsichtDaten d) {
    if (nr != _ansicht.nr) return;
    AnsichtAnfrage a = std::exchange(_ansicht.anfrage, {});
    if (a.alles) {
        a.filter.jahr = d.jahr;
        _ansicht.alles_offen = false;
        _ansicht.zeilen = d.zeilen;
        _kopf_zahlen(d.bilder, d.videos, d.jahre);
    }
    if (a.links) {
        _ansicht.links_offen = false;
        const LoeschStand s = links_fuellen(*monate, a.art, d.monate, d.markiert, a.schluessel);
        loesch_feld->setText(s.text);
        b_endgueltig2->setVisible(s.endgueltig_sichtbar);
    }
    if (d.papierkorb) {
        const QSignalBlocker still(monate);
        for (QListWidgetItem* it : monate->selectedItems())
            if (it->data(ROLLE_SCHLUESSEL) != QVariant(SCHLUESSEL_LOESCHEN)) it->setSelected(false);
    }
    RasterStand s = raster_stand_von(d.papierkorb, std::move(d.dateien), a.art);
    _raster_zeigen(s, a.filter, std::move(d.pos));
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
