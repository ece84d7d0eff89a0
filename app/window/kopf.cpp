// The header bar and the empty container of the source bar.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "app/help/update_pruefung.h"
#include "app/shell/farben.h"
#include "app/shell/kurz_label.h"
#include "app/window/hauptfenster.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

constexpr int KOPF_ABSTAND = 8;

// The button has no parent until a layout with a widget takes it in. An empty tipp leaves the
// tooltip unset.
QPushButton* chip(const QString& text, const QString& tipp) {
    auto* b = new QPushButton(text);
    b->setObjectName(QStringLiteral("chip"));
    if (!tipp.isEmpty()) b->setToolTip(tipp);
    return b;
}

}  // namespace

// Fills the bar from left to right and keeps the widgets that other methods need in members. It
// also creates update, which _update_pruefen and _jobs_loesen use without a null check, so it must
// run before either of them. The returned bar has no parent; the caller has to place it.
QWidget* Hauptfenster::_kopf_bauen() {
    auto* kopf = new QWidget;
    kopf->setObjectName(QStringLiteral("leiste"));
    auto* kl = new QHBoxLayout(kopf);
    kl->setContentsMargins(12, 0, 12, 0);

    // The name stays whole; the subtitle gives way first on a narrow window.
    auto* titel = new QLabel(QStringLiteral("Zentavio"));
    titel->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 600; color: ") + ACC + u';');
    auto* untertitel = new KurzLabel(t(QStringLiteral("Vazaderevudar")));
    untertitel->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 400; color: ") + MUT +
                              QStringLiteral("; margin-right: 18px;"));

    reiter = new QTabBar;
    // Every tab stays in view: scroll arrows would hide the last ones on a narrow window.
    reiter->setUsesScrollButtons(false);
    reiter->setElideMode(Qt::ElideNone);
    // The order fixes the tab indexes: 0 Bilder, 1 Videos, 2 Doppelte. Code that switches tabs by
    // index, such as the bilder_zeigen callback with REITER_BILDER, depends on it.
    for (const char* text : {"Bilder", "Videos", "Doppelte"}) reiter->addTab(t(QString::fromUtf8(text)));
    // Connected after the tabs, so adding the first one calls no slot.
    connect(reiter, &QTabBar::currentChanged, this, &Hauptfenster::_reiter_wechsel);

    status = new KurzLabel;
    status->setObjectName(QStringLiteral("mut"));

    sprachwahl = new QComboBox;
    sprachwahl->setToolTip(t(QStringLiteral("Sprache")));
    for (const auto& [code, name] : sprache::SPRACHEN) sprachwahl->addItem(name, code);
    // The language code is stored as item data, so the active one is found by code and not by its
    // displayed name. Selected before the connect, or building the header would already call
    // _sprache_wechseln.
    sprachwahl->setCurrentIndex(sprachwahl->findData(sprache::aktiv()));
    connect(sprachwahl, &QComboBox::currentIndexChanged, this, &Hauptfenster::_sprache_wechseln);

    kl->addWidget(titel);
    kl->addWidget(untertitel);
    kl->addWidget(reiter);
    // Takes up the spare width, which pushes everything added after it to the right edge.
    kl->addStretch();
    kl->addWidget(status);

    b_update = chip(QString(), QString());
    b_update->setStyleSheet(QStringLiteral("QPushButton { color: #1a1a1a; background: ") + ACC +
                            QStringLiteral("; font-weight: 600; }"));
    // The lambda reads update at the click, so it may be connected before the object exists two
    // lines below.
    connect(b_update, &QPushButton::clicked, this, [this] { _update_zeigen(); });
    b_update->hide();
    update = new UpdatePruefung(this, b_update);
    // Both gaps stay while the update button is hidden: status and language box are then 2 x 8 =
    // 16 pixels apart, besides the layout's own spacing.
    kl->addSpacing(KOPF_ABSTAND);
    kl->addWidget(b_update);
    kl->addSpacing(KOPF_ABSTAND);
    kl->addWidget(sprachwahl);

    b_sogehts = chip(t(QStringLiteral("So geht's")),
                     t(QStringLiteral("Empfohlener Ablauf in 6 Schritten – vom Durcheinander zur fertigen Sammlung")));
    connect(b_sogehts, &QPushButton::clicked, this, [this] { _workflow_zeigen(); });
    kl->addSpacing(KOPF_ABSTAND);
    kl->addWidget(b_sogehts);

    b_feedback =
        chip(t(QStringLiteral("✉ Feedback")),
             t(QStringLiteral("Fehler gefunden oder eine Idee? Schreib uns direkt – wir lesen jede Nachricht.")));
    connect(b_feedback, &QPushButton::clicked, this, [this] { _feedback(); });
    kl->addSpacing(KOPF_ABSTAND);
    kl->addWidget(b_feedback);

    b_hilfe = chip(QStringLiteral("?"), t(QStringLiteral("Hilfe, Updates und Version")));
    b_hilfe->setFixedWidth(30);
    b_hilfe->setAccessibleName(b_hilfe->toolTip());  // a screen reader says more than "?"
    connect(b_hilfe, &QPushButton::clicked, this, [this] { _hilfe_menue(); });
    kl->addWidget(b_hilfe);
    return kopf;
}

// Makes no buttons. The layout is kept in quell_lay so that they can be added later; until then
// b_scan and b_handy may be null, which the job code checks before using them.
QWidget* Hauptfenster::_quell_leiste_bauen() {
    quell_leiste = new QWidget;
    quell_leiste->setObjectName(QStringLiteral("leiste"));
    quell_lay = new QHBoxLayout(quell_leiste);
    quell_lay->setContentsMargins(12, 8, 12, 8);
    return quell_leiste;
}

}  // namespace zv::app
