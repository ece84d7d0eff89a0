#include "app/duplicates/gruppe_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/duplicates/datei_karte.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/farben.h"
#include "app/shell/groesse.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

QString band_stil() {
    return QStringLiteral("QScrollArea { border: none; background: ") + BG +
           QStringLiteral("; }QScrollBar:horizontal { background: ") + PANEL +
           QStringLiteral("; height: 10px; }QScrollBar::handle:horizontal { background: ") + LINE +
           QStringLiteral("; border-radius: 5px; }");
}

}  // namespace

GruppeWidget::GruppeWidget(int nr, GruppePtr g_, Entscheidung entscheidung_, ThumbCache& cache,
                           KartenRegister& karten_register, QWidget* eltern)
    : QWidget(eltern), g(std::move(g_)), entscheidung(std::move(entscheidung_)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 8, 0, 8);

    auto* kopfzeile = new QHBoxLayout;
    const QString art = g->exakt ? t(QStringLiteral("exakt gleich"))
                                 : t(QStringLiteral("ähnlich (Abweichung {n} von 64)"), {{QStringLiteral("n"), g->abstand}});
    // Every widget is made under its final parent: moving a finished subtree
    // under a parent with a style sheet restyles all of it again.
    auto* titel = new QLabel(QStringLiteral("<b>") + t(QStringLiteral("Gruppe {nr}"), {{QStringLiteral("nr"), nr}}) +
                             QStringLiteral("</b> · ") +
                             t(QStringLiteral("{n} Dateien"), {{QStringLiteral("n"), g->dateien.size()}}) +
                             QStringLiteral(" · ") + art,
                             this);
    titel->setTextFormat(Qt::RichText);
    titel->setStyleSheet(QStringLiteral("color: ") + (g->exakt ? ACC : BLUE) + u';');
    spar = new QLabel(this);
    spar->setObjectName(QStringLiteral("mut"));
    auto* knopf = new QPushButton(t(QStringLiteral("Übernehmen")), this);
    knopf->setToolTip(t(QStringLiteral("„löschen“ markierte zum Löschen vormerken – Gruppe ist dann erledigt")));
    connect(knopf, &QPushButton::clicked, this, [this] { emit uebernehmen(this); });
    kopfzeile->addWidget(titel);
    kopfzeile->addWidget(spar);
    kopfzeile->addStretch();
    kopfzeile->addWidget(knopf);
    lay->addLayout(kopfzeile);

    band = new QScrollArea(this);
    band->setWidgetResizable(true);
    band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setFixedHeight(268);
    band->setStyleSheet(band_stil());
    auto* traeger = new QWidget(band->viewport());
    traeger->setStyleSheet(QStringLiteral("background: ") + BG + u';');
    auto* reihe = new QHBoxLayout(traeger);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(8);
    for (qsizetype i = 0; i < g->dateien.size(); ++i) {
        const index::GruppenDatei& f = g->dateien[i];
        auto* k = new DateiKarte(f, entscheidung->contains(f.id), i == 0, traeger);
        connect(k, &DateiKarte::umgeschaltet, this, &GruppeWidget::_neu);
        k->vorschau(cache.holen(f));
        karten_register[f.path].append(k);
        karten.append(k);
        reihe->addWidget(k);
    }
    reihe->addStretch();
    band->setWidget(traeger);
    lay->addWidget(band);

    auto* trenner = new QWidget(this);
    trenner->setFixedHeight(1);
    trenner->setStyleSheet(QStringLiteral("background: ") + LINE + u';');
    lay->addWidget(trenner);

    _neu();
}

void GruppeWidget::_neu() {
    entscheidung->clear();
    qint64 bytes = 0;
    qsizetype weg = 0;
    for (const DateiKarte* k : karten)
        if (k->weg) {
            entscheidung->insert(k->f.id);
            bytes += k->f.size;
            ++weg;
        }
    if (weg == karten.size())
        spar->setText(QStringLiteral("<span style='color:") + RED + QStringLiteral("'>") +
                      t(QStringLiteral("· Achtung: alle auf „löschen“")) + QStringLiteral("</span>"));
    else if (weg > 0)
        spar->setText(t(QStringLiteral("· {n} weg, spart {g}"),
                        {{QStringLiteral("n"), weg}, {QStringLiteral("g"), _groesse(static_cast<double>(bytes))}}));
    else
        spar->setText(t(QStringLiteral("· alle behalten")));
    emit geaendert();
}

}  // namespace zv::app
