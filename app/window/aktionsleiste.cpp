// The action bar at the bottom and the window's keyboard shortcuts. They hand
// on without asking: whatever writes the action log or moves files asks the
// guard where it does so.

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include "app/shell/kurz_label.h"
#include "app/target/ziel_baum.h"
#include "app/window/hauptfenster.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

constexpr int GRUPPEN_ABSTAND = 16;

QPushButton* knopf(const QString& text, const QString& tipp = {}) {
    auto* b = new QPushButton(text);
    if (!tipp.isEmpty()) b->setToolTip(tipp);
    return b;
}

}  // namespace

QWidget* Hauptfenster::_aktionsleiste_bauen() {
    auto* al = new QWidget;
    al->setObjectName(QStringLiteral("leiste"));
    auto* all_ = new QHBoxLayout(al);
    all_->setContentsMargins(12, 8, 12, 8);

    auswahl_text = new KurzLabel(t(QStringLiteral("nichts ausgewählt")));
    auswahl_text->setObjectName(QStringLiteral("mut"));
    auto* b_alle = knopf(t(QStringLiteral("Alle anhaken")));
    auto* b_keine = knopf(t(QStringLiteral("Auswahl aufheben")));
    connect(b_alle, &QPushButton::clicked, raster, &QListView::selectAll);
    connect(b_keine, &QPushButton::clicked, raster, &QListView::clearSelection);
    b_holen = knopf(t(QStringLiteral("Zurückholen")), t(QStringLiteral("Ausgewählte wieder in die normale Liste")));
    connect(b_holen, &QPushButton::clicked, this, [this] { _zurueckholen(); });
    all_->addWidget(auswahl_text);
    all_->addStretch();
    all_->addWidget(b_alle);
    all_->addWidget(b_keine);
    all_->addWidget(b_holen);
    all_->addSpacing(GRUPPEN_ABSTAND);

    b_links = knopf(QStringLiteral("↺"), t(QStringLiteral("Nach links drehen (Strg+L)")));
    b_rechts = knopf(QStringLiteral("↻"), t(QStringLiteral("Nach rechts drehen (Strg+R)")));
    for (const auto& [b, grad] : {std::pair{b_links, 270}, std::pair{b_rechts, 90}}) {
        b->setStyleSheet(QStringLiteral("QPushButton { font-size: 13pt; padding: 1px 10px; }"));
        b->setAccessibleName(b->toolTip());  // the arrow alone says nothing to a screen reader
        connect(b, &QPushButton::clicked, this, [this, grad = grad] { _drehen(grad); });
        all_->addWidget(b);
    }
    all_->addSpacing(GRUPPEN_ABSTAND);

    b_zurueck = knopf(t(QStringLiteral("Rückgängig")), t(QStringLiteral("Letzte Aktion rückgängig machen (Strg+Z)")));
    connect(b_zurueck, &QPushButton::clicked, this, [this] { _rueckgaengig(); });
    b_verschieben = knopf(t(QStringLiteral("Verschieben nach …")));
    b_verschieben->setObjectName(QStringLiteral("akzent"));
    // The tree's current folder is read at the moment of the click.
    connect(b_verschieben, &QPushButton::clicked, this,
            [this] { _einsortieren(baum ? baum->pfad() : std::nullopt); });
    all_->addWidget(b_zurueck);
    all_->addWidget(b_verschieben);
    return al;
}

void Hauptfenster::_kuerzel_bauen() {
    const auto aktion = [this](const QKeySequence& taste, QWidget* an, auto handlung) {
        auto* a = new QAction(this);
        a->setShortcut(taste);
        connect(a, &QAction::triggered, this, handlung);
        an->addAction(a);
        return a;
    };
    // Actions on the grid work only while it shows, so not on the duplicate tab.
    aktion(Qt::Key_Space, raster, [this] { _gross_ansehen(); });
    aktion(Qt::Key_Delete, raster, [this] {
        if (_im_papierkorb())
            _zurueckholen();
        else
            _vormerken();
    });
    for (const auto& [taste, grad] : {std::pair{Qt::CTRL | Qt::Key_L, 270}, std::pair{Qt::CTRL | Qt::Key_R, 90}})
        aktion(taste, raster, [this, grad = grad] { _drehen(grad); });
    aktion(QKeySequence::Undo, this, [this] { _rueckgaengig(); });

    b_zurueck->setToolTip(t(QStringLiteral("Letzte Aktion rückgängig machen (Strg+Z)")));
}

}  // namespace zv::app
