/*
 * Builds the target column from top to bottom and connects its widgets to the callbacks in
 * `ZielAnschluss`; optional callbacks that are empty are simply not connected. The finished
 * widgets go back to the caller as plain pointers. Loading, changing and opening the target root
 * are separate functions that take the root from the settings, so the buttons need no copy of it.
 * Changing the root stores it first and then reloads label and tree through the same function that
 * filled them at the start.
 */
#include "app/target/wohin_spalte.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/farben.h"
#include "app/shell/stil.h"
#include "app/target/anschluss.h"
#include "app/target/baum_menue.h"
#include "app/target/loesch_feld.h"
#include "app/shell/modal.h"
#include "app/target/ordner_aktionen.h"
#include "app/target/ziel_baum.h"
#include "engine/einstellungen.h"
#include "languages/sprache.h"
#include "platform/dateien.h"
#include "platform/gui/desktop.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

// The button starts without a parent; it gets one once its row's layout is part of the column.
QPushButton* knopf(const QString& text, const QString& tipp) {
    auto* k = new QPushButton(text);
    k->setToolTip(tipp);
    return k;
}

QString baum_stil() {
    return QStringLiteral("QTreeView { background: ") + PANEL + QStringLiteral("; border: 1px solid ") + LINE +
           QStringLiteral("; border-radius: 6px; }QTreeView::item { padding: 4px; }QTreeView::item:selected { background: ") +
           CARD + QStringLiteral("; color: ") + ACC + QStringLiteral("; }");
}

ZielBaum* baum_bauen(const ZielAnschluss& a) {
    auto* baum = new ZielBaum;
    baum->setStyleSheet(baum_stil());
    const FensterDienste& d = a.dienste;
    // The callback is copied into the lambda, and the tree is the connection's context object, so
    // the connection ends with the tree and does not depend on the lifetime of `a`.
    if (d.einsortieren)
        QObject::connect(baum, &ZielBaum::abgelegt, baum,
                         [f = d.einsortieren](const QString& ordner) { f(ordner, std::nullopt); });
    if (d.wohin_hinweis)
        QObject::connect(baum->selectionModel(), &QItemSelectionModel::currentChanged, baum, [f = d.wohin_hinweis] { f(); });
    baum->setContextMenuPolicy(Qt::CustomContextMenu);
    // Copies the whole `ZielAnschluss`, since the menu is opened long after this function has
    // returned.
    QObject::connect(baum, &QWidget::customContextMenuRequested, baum,
                     [a, baum](const QPoint& pos) { _baum_menue(a, *baum, pos); });
    // A double click is reserved for showing the folder through `ordner_zeigen`; expanding at the
    // same time would mix two actions.
    baum->setExpandsOnDoubleClick(false);
    if (d.ordner_zeigen)
        QObject::connect(baum, &QAbstractItemView::doubleClicked, baum, [baum, f = d.ordner_zeigen](const QModelIndex& idx) {
            if (const auto p = baum->pfad(idx)) f(*p);
        });
    return baum;
}

}  // namespace

WohinSpalte _wohin_spalte(const ZielAnschluss& a) {
    WohinSpalte s;
    s.wohin = new QWidget;
    s.wohin->setStyleSheet(QStringLiteral("background: ") + PANEL + u';');
    auto* lay = new QVBoxLayout(s.wohin);
    lay->setContentsMargins(10, 10, 10, 10);

    auto* kopf = new QHBoxLayout;
    auto* titel = new QLabel(t(QStringLiteral("Wohin")));
    titel->setStyleSheet(QStringLiteral("font-weight: 600; color: ") + ACC + u';');
    kopf->addWidget(titel);
    kopf->addStretch();
    lay->addLayout(kopf);

    s.loesch_feld = new LoeschFeld;
    s.loesch_feld->setToolTip(t(QStringLiteral(
        "Bilder hierher ziehen oder Entf drücken – sie bleiben liegen, bis du „Endgültig löschen“ wählst")));
    s.loesch_feld->setCursor(Qt::PointingHandCursor);
    if (a.dienste.vormerken) QObject::connect(s.loesch_feld, &LoeschFeld::abgelegt, s.loesch_feld, a.dienste.vormerken);
    if (a.korb_zeigen) QObject::connect(s.loesch_feld, &LoeschFeld::geklickt, s.loesch_feld, a.korb_zeigen);
    lay->addWidget(s.loesch_feld);

    s.b_endgueltig2 = new QPushButton(t(QStringLiteral("Endgültig löschen …")));
    s.b_endgueltig2->setStyleSheet(GEFAHR);
    s.b_endgueltig2->hide();
    // `clicked` carries a checked flag; the lambda drops it and calls the callback without
    // arguments.
    if (a.endgueltig) QObject::connect(s.b_endgueltig2, &QPushButton::clicked, s.b_endgueltig2, [f = a.endgueltig] { f(); });
    lay->addWidget(s.b_endgueltig2);
    lay->addSpacing(6);

    auto* unterschrift = new QLabel(t(QStringLiteral("Zielordner")));
    unterschrift->setObjectName(QStringLiteral("mut"));
    lay->addWidget(unterschrift);
    s.ziel_text = new QLabel;
    // A QLabel otherwise guesses whether its text is markup; a path containing angle brackets must
    // appear literally.
    s.ziel_text->setTextFormat(Qt::PlainText);
    s.ziel_text->setWordWrap(true);
    s.ziel_text->setStyleSheet(QStringLiteral("font-weight: 600;"));
    lay->addWidget(s.ziel_text);

    s.baum = baum_bauen(a);
    // Plain pointer copies for the click lambdas below. They capture by value, because a reference
    // to the local `s` would dangle once this function has returned. `con` is dereferenced without
    // a check, so it must be set and outlive the column.
    QWidget* fenster = a.dienste.fenster;
    index::Verbindung* con = a.dienste.con;
    QLabel* ziel_text = s.ziel_text;
    ZielBaum* baum = s.baum;

    auto* zr = new QHBoxLayout;
    auto* aendern = knopf(t(QStringLiteral("Zielordner ändern …")), t(QStringLiteral("Zielwurzel ändern")));
    QObject::connect(aendern, &QPushButton::clicked, aendern, [=] { _ziel_aendern(fenster, *con, *ziel_text, *baum); });
    auto* ziel_auf = knopf(t(QStringLiteral("Öffnen")), t(QStringLiteral("Zielordner im Dateimanager öffnen")));
    // The empty path stands for the target root, which is looked up at the click and so follows a
    // later change.
    QObject::connect(ziel_auf, &QPushButton::clicked, ziel_auf, [=] { _ordner_oeffnen(*con, QString()); });
    zr->addWidget(aendern, 1);
    zr->addWidget(ziel_auf);
    lay->addLayout(zr);

    // The stretch factor gives the tree the column's spare height.
    lay->addWidget(s.baum, 1);

    auto* tr = new QHBoxLayout;
    auto* neu = knopf(t(QStringLiteral("+ Neues Thema")),
                      t(QStringLiteral("neuer Ordner im Hauptverzeichnis – Unterordner per Häkchen oder Rechtsklick")));
    // Passing no folder selects the prompt that offers the target root or the tree's current
    // folder.
    QObject::connect(neu, &QPushButton::clicked, neu, [=] { _neuer_ordner(fenster, *con, *baum); });
    auto* auf = knopf(t(QStringLiteral("Ordner öffnen")),
                      t(QStringLiteral("Markierten Ordner im Dateimanager öffnen – Doppelklick auf einen Ordner zeigt "
                                       "ihn hier zum Feinsortieren")));
    // With no current folder the path is empty, and the button opens the target root instead.
    QObject::connect(auf, &QPushButton::clicked, auf, [=] { _ordner_oeffnen(*con, baum->pfad().value_or(QString())); });
    tr->addWidget(neu, 1);
    tr->addWidget(auf);
    lay->addLayout(tr);

    s.wohin_hinweis = new QLabel;
    s.wohin_hinweis->setObjectName(QStringLiteral("mut"));
    s.wohin_hinweis->setWordWrap(true);
    lay->addWidget(s.wohin_hinweis);

    // Comes last because it writes to the label and the tree, which must both exist.
    _ziel_laden(*con, *s.ziel_text, *s.baum);
    return s;
}

void _ziel_laden(index::Verbindung& con, QLabel& ziel_text, ZielBaum& baum) {
    // The folder is created before the tree receives it, so a missing root can already be there
    // when the tree is set to it.
    const QString wurzel = index::ziel_wurzel(con);
    // A drive that is not there or a folder without rights: the label still
    // shows the stored path and the tree stays empty.
    platform::ordner_anlegen(wurzel);
    ziel_text.setText(wurzel);
    baum.wurzel_setzen(wurzel);
}

void _ziel_aendern(QWidget* fenster, index::Verbindung& con, QLabel& ziel_text, ZielBaum& baum) {
    const QString gewaehlt = ordner_waehlen(fenster, t(QStringLiteral("Zielwurzel wählen")), index::ziel_wurzel(con));
    if (gewaehlt.isEmpty()) return;
    // Stored before reloading, because `_ziel_laden` takes the root from the setting and not from
    // an argument. Nothing is moved out of the old root here.
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), pfad::normalisieren(gewaehlt));
    _ziel_laden(con, ziel_text, baum);
}

void _ordner_oeffnen(index::Verbindung& con, const QString& pfad) {
    const QString ordner = pfad::normalisieren(pfad.isEmpty() ? index::ziel_wurzel(con) : pfad);
    // `isDir` also turns away a path that names a file.
    if (QFileInfo(ordner).isDir()) platform::gui::ordner_oeffnen(ordner);
}

}  // namespace zv::app
