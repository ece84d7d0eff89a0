// The page itself: its widgets, its header and back button, and the wait for
// a checksum pass before the first listing.

#include "app/duplicates/doppelt_seite.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/duplicates/datei_karte.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/farben.h"
#include "app/shell/klartext.h"
#include "app/shell/konstanten.h"
#include "app/shell/laufbalken.h"
#include "app/shell/stil.h"
#include "app/workers/pruef_thread.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

DoppeltSeite::DoppeltSeite(DoppeltFenster fenster_, QWidget* eltern)
    : QWidget(eltern), fenster(std::move(fenster_)), con(fenster.dienste.con), cache(fenster.cache) {
    // Bound to the page: a cache that outlives it skips the call.
    cache->hoerer.emplace_back(this, [this](const QString& pfad) { _vorschau_da(pfad); });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 8, 12, 0);

    titel = new QLabel;
    titel->setTextFormat(Qt::PlainText);
    titel->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 700; color: ") + ACC + u';');
    titel->hide();
    lay->addWidget(titel);

    auto* leiste = new QHBoxLayout;
    b_zurueck = new QPushButton(t(QStringLiteral("‹ Zurück")));
    connect(b_zurueck, &QPushButton::clicked, this, &DoppeltSeite::zurueck);
    art = new QComboBox;
    art->addItem(t(QStringLiteral("Bilder")), index::ART_BILD);
    art->addItem(t(QStringLiteral("Videos (nur exakt)")), index::ART_VIDEO);
    aehnl = new QComboBox;
    for (const auto& [text, abstand] : AEHNLICHKEIT) aehnl->addItem(t(text), abstand);
    aehnl->setCurrentIndex(2);
    // Connected after the presets, so building the page lists nothing.
    connect(art, &QComboBox::currentIndexChanged, this, &DoppeltSeite::_zeigen_neu);
    connect(aehnl, &QComboBox::currentIndexChanged, this, &DoppeltSeite::_zeigen_neu);
    b_suchen = new QPushButton(t(QStringLiteral("Doppelte suchen")));
    b_suchen->setObjectName(QStringLiteral("akzent"));
    connect(b_suchen, &QPushButton::clicked, this, &DoppeltSeite::suchen);
    // The summary has a line of its own below the buttons: beside them its
    // savings figure, the last part, was cut off. It wraps rather than widen the page.
    info = new QLabel;
    info->setTextFormat(Qt::PlainText);
    info->setObjectName(QStringLiteral("mut"));
    info->setWordWrap(true);
    b_alle = new QPushButton(t(QStringLiteral("Alle Gruppen übernehmen …")));
    b_alle->setStyleSheet(GEFAHR);
    connect(b_alle, &QPushButton::clicked, this, &DoppeltSeite::_alle_uebernehmen);
    leiste->addWidget(b_zurueck);
    leiste->addWidget(art);
    leiste->addWidget(aehnl);
    leiste->addWidget(b_suchen);
    leiste->addStretch(1);
    leiste->addWidget(b_alle);
    lay->addLayout(leiste);
    lay->addWidget(info);

    fort_text = new QLabel;
    fort_text->setObjectName(QStringLiteral("mut"));
    fort_text->hide();
    lay->addWidget(fort_text);
    fort = new LaufBalken;
    fort->hide();
    lay->addWidget(fort);

    auto* hinweis = new QLabel(t(QStringLiteral(
        "Exakt gleiche: schlechtere Kopien sind schon auf „löschen“ gestellt. Ähnliche: deutlich kleinere Kopien vom "
        "selben Tag (z. B. WhatsApp) ebenfalls – Serienbilder bleiben alle, bis du selbst umschaltest. „Übernehmen“ "
        "merkt nur zum Löschen vor – endgültig gelöscht wird erst über „🗑 Zum Löschen“.")));
    hinweis->setObjectName(QStringLiteral("mut"));
    hinweis->setWordWrap(true);
    lay->addWidget(hinweis);

    flaeche = new QScrollArea;
    flaeche->setWidgetResizable(true);
    flaeche->setStyleSheet(QStringLiteral("QScrollArea { border: none; background: ") + BG + QStringLiteral("; }"));
    flaeche->verticalScrollBar()->setSingleStep(30);
    inhalt = new QWidget;
    inhalt->setStyleSheet(QStringLiteral("background: ") + BG + u';');
    liste = new QVBoxLayout(inhalt);
    liste->setContentsMargins(0, 0, 0, 0);
    liste->addStretch();
    flaeche->setWidget(inhalt);
    lay->addWidget(flaeche, 1);

    // Previews: a card that comes into view without one asks the cache again.
    nachfrage_ = new QTimer(this);
    nachfrage_->setSingleShot(true);
    nachfrage_->setInterval(0);
    connect(nachfrage_, &QTimer::timeout, this, &DoppeltSeite::nachfragen);
    connect(flaeche->verticalScrollBar(), &QScrollBar::valueChanged, this, &DoppeltSeite::nachfragen_bald);
    flaeche->viewport()->installEventFilter(this);
    inhalt->installEventFilter(this);

    hide();
}

void DoppeltSeite::kopf() {
    const QString name = ordner.isEmpty() ? QString() : pfad::basisname(pfad::normalisieren(ordner));
    titel->setText(ordner.isEmpty() ? QString() : t(QStringLiteral("🔎 Doppelte in „{o}“"), {{QStringLiteral("o"), name}}));
    titel->setVisible(!ordner.isEmpty());
    b_zurueck->setText(ordner.isEmpty()
                           ? t(QStringLiteral("‹ Zurück zu den Bildern"))
                           : t(QStringLiteral("‹ Zurück zu „{o}“"), {{QStringLiteral("o"), ohne_kuerzel(name)}}));
}

void DoppeltSeite::zurueck() {
    if (!ordner.isEmpty()) {
        if (fenster.fein_starten) fenster.fein_starten(ordner);
    } else if (fenster.bilder_zeigen) {
        fenster.bilder_zeigen();
    }
}

void DoppeltSeite::suchen() {
    kopf();
    if (!ordner.isEmpty()) {
        {
            const QSignalBlocker still(aehnl);
            aehnl->setCurrentIndex(3);
        }
        _zeigen_neu();
        return;
    }
    if (pruefer) return;
    b_suchen->setEnabled(false);
    fort->show();
    fort_text->show();
    fort_text->setText(t(QStringLiteral("Prüfsummen …")));
    PruefThread* laufend = fenster.abdruck ? fenster.abdruck() : nullptr;
    // Only a pass still inside its run is joined; one on its way out could
    // end before the page hears of it.
    if (laufend && laufend->isRunning()) {
        eigener_pass_ = false;
        warten_auf(laufend);
    } else {
        eigener_pass_ = true;
        warten_auf(fenster.pass_bauen ? fenster.pass_bauen() : new PruefThread());
        pruefer->start();
    }
}

void DoppeltSeite::warten_auf(PruefThread* pass) {
    pruefer = pass;
    connect(pass, &PruefThread::fortschritt, this, &DoppeltSeite::_fortschritt);
    connect(pass, &PruefThread::fertig, this, [this, pass](bool ok) { pass_ende(pass, ok); });
    // A pass that fails or ends without its report ends the wait all the same.
    connect(pass, &PruefThread::gescheitert, this, [this, pass] { pass_ende(pass, false); });
    connect(pass, &QThread::finished, this, [this, pass] { pass_ende(pass, false); });
    // A joined pass that left its run while we connected sends nothing more.
    if (!eigener_pass_ && !pass->isRunning())
        QTimer::singleShot(0, this, [this, pass] { pass_ende(pass, false); });
}

void DoppeltSeite::pass_ende(PruefThread* pass, bool ok) {
    if (!pruefer || pruefer.data() != pass) return;  // ended already
    _geprueft(ok);
}

void DoppeltSeite::abdruck_gewuenscht() {
    if (pruefer && eigener_pass_) abdruck_gewuenscht_ = true;
}

void DoppeltSeite::_fortschritt(const QString& text, int i, int n) {
    fort_text->setText(text + QStringLiteral("  ") + QString::number(i) + QStringLiteral(" / ") + QString::number(n));
    fort->setMaximum(n);
    fort->setValue(i);
}

void DoppeltSeite::_geprueft(bool) {
    // The worker deletes itself once its thread has finished; the page only lets go.
    pruefer = nullptr;
    const bool nachholen = eigener_pass_ && abdruck_gewuenscht_;
    eigener_pass_ = false;
    abdruck_gewuenscht_ = false;
    if (fenster.kopien_neu) fenster.kopien_neu();
    b_suchen->setEnabled(true);
    fort->hide();
    fort_text->hide();
    // A scan ended while the page's pass ran: its pass was put off until now.
    if (nachholen && fenster.abdruecke_starten) fenster.abdruecke_starten();
    _zeigen_neu();
}

bool DoppeltSeite::eventFilter(QObject* obj, QEvent* e) {
    switch (e->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            nachfragen_bald();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(obj, e);
}

void DoppeltSeite::nachfragen_bald() { nachfrage_->start(); }

void DoppeltSeite::nachfragen() {
    // The cache keeps only so many requests waiting and drops the oldest; a
    // card whose request went that way asks again whenever it is in view.
    for (const QList<QPointer<DateiKarte>>& liste_ : std::as_const(karten))
        for (DateiKarte* k : liste_)
            if (k && !k->hat_vorschau() && k->sichtbar()) k->vorschau(cache->holen(k->f));
}

}  // namespace zv::app
