// The filter row's dict, the left list and the grid it shows. The left list
// here is plain: one row per month with its count.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/browse/links_liste.h"
#include "app/grid/datei_model.h"
#include "app/shell/farben.h"
#include "app/target/loesch_feld.h"
#include "app/shell/groesse.h"
#include "app/window/hauptfenster.h"
#include "engine/abfragen.h"
#include "engine/marken.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

const QString UNKLAR = QStringLiteral("unklar");

std::optional<QString> text_von(const QVariant& v) {
    if (!v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

QStringList gewaehlte_schluessel(const QListWidget* liste) {
    QStringList schluessel;
    for (const QListWidgetItem* it : liste->selectedItems()) schluessel.append(it->data(Qt::UserRole).toString());
    return schluessel;
}

// The deletion entry, last, while files of the kind are marked.
void korb_eintrag(QListWidget& liste, qsizetype n, bool gewaehlt) {
    if (n == 0) return;
    auto* it = new QListWidgetItem(QStringLiteral("%1  %2").arg(t(QStringLiteral("🗑 Zum Löschen"))).arg(n), &liste);
    it->setData(Qt::UserRole, index::STATUS_LOESCHEN);
    it->setForeground(QColor(RED));
    if (!gewaehlt) return;
    liste.clearSelection();
    it->setSelected(true);
}

// The delete field counts the marks of both kinds; final deletion is offered while there are any.
void loesch_feld_zeigen(QLabel& feld, QWidget& endgueltig, qsizetype n) {
    QString text = t(QStringLiteral("🗑  Zum Löschen  ({n})"), {{QStringLiteral("n"), n}});
    if (n > 0) text += t(QStringLiteral("\nansehen: anklicken"));
    feld.setText(text);
    endgueltig.setVisible(n > 0);
}

}  // namespace

index::Filter Hauptfenster::_filter_kw() const {
    index::Filter f;
    f.jahr = text_von(f_jahr->currentData());
    f.quelle = text_von(f_quelle->currentData());
    if (const QString suche = f_suche->text().trimmed(); !suche.isEmpty()) f.suche = suche;
    f.ordner = ordner_ansicht;
    if (art == index::ART_VIDEO && f_dauer->currentData().isValid()) f.max_dauer = f_dauer->currentData().toDouble();
    return f;
}

void Hauptfenster::_filter_neu() {
    ++_filter_laeufe;
    if (fein && ordner_ansicht) {
        _fein_links();
        return;
    }
    const QStringList vorher = gewaehlte_schluessel(monate);
    {
        const QSignalBlocker still(monate);
        monate->clear();
        for (const auto& [schluessel, n] : index::monate(con, art, _filter_kw())) {
            const QString name = schluessel == UNKLAR ? t(QStringLiteral("Datum unklar")) : sprache::monat(schluessel);
            auto* it = new QListWidgetItem(QStringLiteral("%1  %2").arg(name).arg(n), monate);
            it->setData(Qt::UserRole, schluessel);
            it->setSelected(vorher.contains(schluessel));
        }
        korb_eintrag(*monate, index::vorgemerkt(con, art).size(), vorher.contains(index::STATUS_LOESCHEN));
        if (monate->selectedItems().isEmpty() && monate->count() > 0) monate->item(0)->setSelected(true);
    }
    loesch_feld_zeigen(*loesch_feld, *b_endgueltig2, index::vorgemerkt(con).size());
    _raster_neu();
}

void Hauptfenster::_raster_neu() {
    if (fein && ordner_ansicht) {
        _fein_raster();
        return;
    }
    const QStringList schluessel = gewaehlte_schluessel(monate);
    const bool korb = schluessel.contains(index::STATUS_LOESCHEN);
    if (korb)
        model->setzen(index::vorgemerkt(con, art));
    else
        model->setzen(schluessel.isEmpty() ? QList<index::Datei>() : index::dateien(con, art, schluessel, _filter_kw()));
    b_holen->setVisible(korb);
    b_verschieben->setVisible(!korb);
    b_links->setVisible(!korb && art == index::ART_BILD);
    b_rechts->setVisible(!korb && art == index::ART_BILD);
    _auswahl_neu();
}

// The film-strip view comes with the browse view.
void Hauptfenster::_streifen_ansicht(bool) {}

void Hauptfenster::_auswahl_neu() {
    _wohin_hinweis();
    const int n = model->rowCount();
    const QModelIndexList gewaehlt = raster->selectionModel()->selectedIndexes();
    if (gewaehlt.isEmpty()) {
        auswahl_text->setText(t(QStringLiteral("{n} angezeigt · nichts ausgewählt"), {{QStringLiteral("n"), n}}));
        return;
    }
    double bytes = 0;
    for (const QModelIndex& i : gewaehlt) bytes += static_cast<double>(i.data(Qt::UserRole).value<index::Datei>().size);
    auswahl_text->setText(t(QStringLiteral("{n} angezeigt · {a} ausgewählt · {g}"),
                            {{QStringLiteral("n"), n},
                             {QStringLiteral("a"), static_cast<int>(gewaehlt.size())},
                             {QStringLiteral("g"), _groesse(bytes)}}));
}

}  // namespace zv::app
