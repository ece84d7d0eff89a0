// One listing of the page: the groups with their preselection, the rows page
// by page, and the more button.

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/duplicates/doppelt_seite.h"
#include "app/duplicates/vorauswahl.h"
#include "app/shell/konstanten.h"
#include "engine/gruppen.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

void DoppeltSeite::_zeigen_neu() {
    const QString art_ = art->currentData().toString();
    const int abstand = art_ == index::ART_VIDEO ? 0 : aehnl->currentData().toInt();
    aehnl->setEnabled(art_ == index::ART_BILD);

    // Everything is computed before anything is replaced: an error of the
    // grouping leaves the previous listing as it was.
    QList<GruppePtr> neu;
    QList<Entscheidung> wahl;
    for (index::Gruppe& g : index::gruppen(*con, art_, abstand, ordner)) {
        wahl.append(std::make_shared<QSet<qint64>>(vorauswahl(g)));
        neu.append(std::make_shared<const index::Gruppe>(std::move(g)));
    }
    gruppen = std::move(neu);
    entscheidungen = std::move(wahl);
    ++listung_;
    _leeren();
    gezeigt = 0;
    _weitere();
    _info();
}

void DoppeltSeite::_leeren() {
    karten.clear();
    while (liste->count() > 1) {
        QLayoutItem* item = liste->takeAt(0);
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void DoppeltSeite::_weitere() {
    if (liste->count() > 1) {
        QLayoutItem* letzter = liste->itemAt(liste->count() - 2);
        if (auto* knopf = qobject_cast<QPushButton*>(letzter->widget())) {
            delete liste->takeAt(liste->count() - 2);
            knopf->hide();
            // Deleted later: this may run inside the button's own click.
            knopf->deleteLater();
        }
    }
    const int ende = std::min(gezeigt + GRUPPEN_SEITE, static_cast<int>(gruppen.size()));
    for (int i = gezeigt; i < ende; ++i) {
        // A group applied on its row keeps its place; it gets no new row.
        if (!gruppen[i]) continue;
        auto* gw = new GruppeWidget(i + 1, gruppen[i], entscheidungen[i], *cache, karten, inhalt);
        connect(gw, &GruppeWidget::uebernehmen, this, &DoppeltSeite::_gruppe_uebernehmen);
        connect(gw, &GruppeWidget::geaendert, this, &DoppeltSeite::_info);
        connect(gw->band->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DoppeltSeite::nachfragen_bald);
        liste->insertWidget(liste->count() - 1, gw);
    }
    gezeigt = ende;
    if (ende < gruppen.size()) {
        const int rest = static_cast<int>(gruppen.size()) - ende;
        auto* knopf = new QPushButton(t(QStringLiteral("weitere {n} Gruppen anzeigen ({rest} übrig)"),
                                        {{QStringLiteral("n"), std::min(GRUPPEN_SEITE, rest)}, {QStringLiteral("rest"), rest}}));
        connect(knopf, &QPushButton::clicked, this, &DoppeltSeite::_weitere);
        liste->insertWidget(liste->count() - 1, knopf);
    }
    nachfragen_bald();
}

}  // namespace zv::app
