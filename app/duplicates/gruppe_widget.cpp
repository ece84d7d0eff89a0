/*
 * Builds the row of one duplicate group and keeps its cards in step with the visible part of the
 * band. Scrolling or a resized viewport leads to _karten_bauen, which reuses, builds and drops
 * cards; toggling a card edits the shared decision set and goes through _neu to the savings text
 * and the geaendert signal. The built cards are one unbroken run of the group's files, so
 * karten[j] shows file erste + j. Each built card is also entered under its path in the shared
 * register, through which late previews reach it.
 */
#include "app/duplicates/gruppe_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/duplicates/datei_karte.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/farben.h"
#include "app/shell/groesse.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

constexpr int ABSTAND = 8;

QString band_stil() {
    return QStringLiteral("QScrollArea { border: none; background: ") + BG +
           QStringLiteral("; }QScrollBar:horizontal { background: ") + PANEL +
           QStringLiteral("; height: 10px; }QScrollBar::handle:horizontal { background: ") + LINE +
           QStringLiteral("; border-radius: 5px; }");
}

}  // namespace

// The order matters: the first card built sets schritt_, the carrier's width needs schritt_, and
// the event filters must be in place before the carrier goes into the band and gets its real size.
GruppeWidget::GruppeWidget(int nr, GruppePtr g_, Entscheidung entscheidung_, ThumbCache& cache,
                           KartenRegister& karten_register, QWidget* eltern)
    : QWidget(eltern),
      g(std::move(g_)),
      entscheidung(std::move(entscheidung_)),
      cache_(cache),
      register_(karten_register) {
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
    knopf_ = new QPushButton(t(QStringLiteral("Übernehmen")), this);
    knopf_->setToolTip(t(QStringLiteral("„löschen“ markierte zum Löschen vormerken – Gruppe ist dann erledigt")));
    connect(knopf_, &QPushButton::clicked, this, [this] { emit uebernehmen(this); });
    kopfzeile->addWidget(titel);
    kopfzeile->addWidget(spar);
    kopfzeile->addStretch();
    kopfzeile->addWidget(knopf_);
    lay->addLayout(kopfzeile);

    band = new QScrollArea(this);
    band->setWidgetResizable(true);
    band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setFixedHeight(268);
    band->setStyleSheet(band_stil());
    // The cards sit at fixed places on a carrier as wide as all of them, so
    // the band scrolls over the whole group while only some cards exist.
    traeger_ = new QWidget(band->viewport());
    traeger_->setStyleSheet(QStringLiteral("background: ") + BG + u';');
    // Ids of no file of the group do not belong to its decision.
    QSet<qint64> ids;
    for (const index::GruppenDatei& f : g->dateien) ids.insert(f.id);
    // Changes the page's own set, which the page counts by size: a foreign id would inflate its
    // total and spoil its test for groups with every file marked.
    entscheidung->intersect(ids);
    const int n = static_cast<int>(g->dateien.size());
    for (int i = 0; i < std::min(n, KARTEN_ANFANG); ++i) karten.append(karte_bauen(i));
    // As a minimum width it stops the resizable scroll area from squeezing the carrier to the
    // viewport. Three cards with a step of 208 need 3 * 208 - 8 = 616, since no gap follows the
    // last one.
    traeger_->setMinimumWidth(n > 0 ? n * schritt_ - ABSTAND : 0);
    reihenfolge();
    traeger_->installEventFilter(this);
    band->viewport()->installEventFilter(this);
    band->setWidget(traeger_);
    lay->addWidget(band);
    connect(band->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GruppeWidget::_karten_bauen);

    auto* trenner = new QWidget(this);
    trenner->setFixedHeight(1);
    trenner->setStyleSheet(QStringLiteral("background: ") + LINE + u';');
    lay->addWidget(trenner);

    _neu();
}

// Builds the card for file i of the group, counted from the group's start and not from erste. Its
// mark comes from the decision set, so a card dropped and built again shows the state it had.
DateiKarte* GruppeWidget::karte_bauen(int i) {
    const index::GruppenDatei& f = g->dateien[i];
    auto* k = new DateiKarte(f, entscheidung->contains(f.id), i == 0, traeger_);
    // Learned from the first card and then kept for the row; platzieren below already needs it. In
    // a group without files it stays 0.
    if (schritt_ == 0) schritt_ = k->minimumWidth() + ABSTAND;
    connect(k, &DateiKarte::umgeschaltet, this, [this, k] {
        if (k->weg)
            entscheidung->insert(k->f.id);
        else
            entscheidung->remove(k->f.id);
        _neu();
    });
    k->vorschau(cache_.holen(f));
    register_[f.path].append(k);
    platzieren(k, i);
    k->show();
    return k;
}

// Takes the card out of the register and removes a path left without cards, so scrolling through a
// large group does not pile up empty entries. The decision set is not touched: the file keeps its
// mark.
void GruppeWidget::karte_weg(DateiKarte* k) {
    const auto it = register_.find(k->f.path);
    if (it != register_.end()) {
        it->removeAll(k);
        if (it->isEmpty()) register_.erase(it);
    }
    k->hide();
    // Later: a card may go while one of its own signals is being delivered.
    k->deleteLater();
}

void GruppeWidget::platzieren(DateiKarte* k, int i) const {
    k->setGeometry(i * schritt_, 0, schritt_ - ABSTAND, traeger_->height());
}

// Keyboard order follows the group's order, also for cards built later.
void GruppeWidget::reihenfolge() {
    // Each call links one pair, starting at the header button. The whole chain is set again after
    // a rebuild, because Qt puts newly made widgets at the end of the focus order.
    QWidget* vorher = knopf_;
    for (DateiKarte* k : std::as_const(karten)) {
        QWidget::setTabOrder(vorher, k->knopf);
        vorher = k->knopf;
    }
}

void GruppeWidget::_karten_bauen() {
    const int n = static_cast<int>(g->dateien.size());
    // Without files there is no step, and the divisions below would divide by zero.
    if (n == 0 || schritt_ == 0) return;
    const int links = band->horizontalScrollBar()->value();
    const int breite = band->viewport()->width();
    // The range is von up to but not including bis. With a step of 208, scrolled to 2080 in a band
    // 1000 wide: von = 10 - 4 = 6 and bis = 14 + 1 + 4 = 19, so files 6 to 18 have cards, if the
    // group has that many.
    const int von = std::max(0, links / schritt_ - KARTEN_RAND);
    const int bis = std::min(n, (links + breite) / schritt_ + 1 + KARTEN_RAND);
    // Scrolling reports each small move; most of the time the same cards stay in range and nothing
    // needs building.
    if (von == erste && bis == erste + karten.size()) return;
    QList<DateiKarte*> neu;
    for (int i = von; i < bis; ++i) {
        // Here j is the place in the old run, so erste and karten must stay unchanged until both
        // loops are done.
        const int j = i - erste;
        neu.append(j >= 0 && j < karten.size() ? karten[j] : karte_bauen(i));
    }
    for (int j = 0; j < karten.size(); ++j)
        if (erste + j < von || erste + j >= bis) karte_weg(karten[j]);
    karten = std::move(neu);
    erste = von;
    reihenfolge();
}

// A new carrier height stretches the cards, whose horizontal places stay the same; a new viewport
// width changes which cards are needed. The events are only watched and still reach their widgets.
bool GruppeWidget::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        if (obj == traeger_)
            for (int j = 0; j < karten.size(); ++j) platzieren(karten[j], erste + j);
        else if (obj == band->viewport())
            _karten_bauen();
    }
    return QWidget::eventFilter(obj, e);
}

// Counts over the group's files and not over the built cards, so marks on files out of view are
// included. The call from the constructor only sets the text, as nobody can be connected to
// geaendert yet.
void GruppeWidget::_neu() {
    qint64 bytes = 0;
    qsizetype weg = 0;
    for (const index::GruppenDatei& f : g->dateien)
        if (entscheidung->contains(f.id)) {
            bytes += f.size;
            ++weg;
        }
    if (weg == g->dateien.size())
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
