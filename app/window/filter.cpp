// The filter row's dict, the left list and the grid it shows. The left list
// here is plain: one row per month with its count.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>

#include "app/browse/links_liste.h"
#include "app/grid/datei_model.h"
#include "app/shell/groesse.h"
#include "app/window/hauptfenster.h"
#include "engine/abfragen.h"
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
        if (monate->selectedItems().isEmpty() && monate->count() > 0) monate->item(0)->setSelected(true);
    }
    _raster_neu();
}

void Hauptfenster::_raster_neu() {
    const QStringList schluessel = gewaehlte_schluessel(monate);
    model->setzen(schluessel.isEmpty() ? QList<index::Datei>() : index::dateien(con, art, schluessel, _filter_kw()));
    _auswahl_neu();
}

// The film-strip view comes with the browse view.
void Hauptfenster::_streifen_ansicht(bool) {}

void Hauptfenster::_auswahl_neu() {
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
