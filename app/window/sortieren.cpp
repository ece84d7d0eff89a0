// Sorting a selection into a folder, the sort run, rotation, undo and the
// deletion marks. The operations are built by the target subsystem and ask
// the guard themselves; the window hands them its services.

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#include "app/browse/links_liste.h"
#include "app/grid/kachel_delegate.h"
#include "app/grid/thumb_cache.h"
#include "app/target/drehen_rueckgaengig.h"
#include "app/target/einsortieren.h"
#include "app/target/korb.h"
#include "app/target/lauf_dialog.h"
#include "app/target/sortier_anschluss.h"
#include "app/target/wohin_hinweis.h"
#include "app/target/ziel_baum.h"
#include "app/window/hauptfenster.h"
#include "app/workers/ausfuehr_thread.h"
#include "app/workers/rueckgaengig_thread.h"
#include "languages/sprache.h"

namespace zv::app {

SortierAnschluss Hauptfenster::_sortier_anschluss() {
    SortierAnschluss a;
    a.dienste = _dienste();
    a.ausfuehren_starten = [this](const QList<index::PlanEintrag>& p, bool k) { _ausfuehren_starten(p, k); };
    a.rueckgaengig_starten = [this](const SortierAnschluss::RueckgaengigEnde& ende) { _rueckgaengig_starten(ende); };
    a.cache = cache.get();
    a.model = model;
    return a;
}

QList<index::Datei> Hauptfenster::_auswahl() const {
    QModelIndexList gewaehlt = raster->selectionModel()->selectedIndexes();
    std::sort(gewaehlt.begin(), gewaehlt.end(), [](const QModelIndex& x, const QModelIndex& y) { return x.row() < y.row(); });
    QList<index::Datei> liste;
    for (const QModelIndex& i : gewaehlt) liste << i.data(Qt::UserRole).value<index::Datei>();
    return liste;
}

void Hauptfenster::_einsortieren(const std::optional<QString>& zielordner,
                                 const std::optional<QList<index::Datei>>& aus) {
    app::_einsortieren(_sortier_anschluss(), kachel->kopien, zielordner, aus ? *aus : _auswahl());
}

void Hauptfenster::_ausfuehren_starten(const QList<index::PlanEintrag>& p, bool kopieren) {
    auto* d = new LaufDialog(this, kopieren, zu_bewegen(p));
    fort = d;
    auto* w = new AusfuehrThread(p, kopieren);
    ausf = w;
    connect(w, &AusfuehrThread::fortschritt, d, &LaufDialog::schritt);
    connect(w, &AusfuehrThread::fertig, this, &Hauptfenster::_ausgefuehrt);
    connect(w, &AusfuehrThread::gescheitert, this, &Hauptfenster::_lauf_gescheitert);
    w->start();
}

void Hauptfenster::_ausgefuehrt(int ok, const QStringList& fehler) {
    _lauf_beenden(
        [&] { _nach_aktion(sprache::t(QStringLiteral("{n} einsortiert"), {{QStringLiteral("n"), ok}}), fehler); });
}

void Hauptfenster::_rueckgaengig_starten(const std::function<void(int ok, const QStringList& fehler)>& ende) {
    auto* d = new LaufDialog(this, sprache::t(QStringLiteral("Mache rückgängig …")));
    fort = d;
    auto* w = new RueckgaengigThread;
    ausf = w;
    connect(w, &AusfuehrThread::fortschritt, d, &LaufDialog::schritt_von);
    connect(w, &AusfuehrThread::fertig, this,
            [this, ende](int ok, const QStringList& fehler) { _lauf_beenden([&] { ende(ok, fehler); }); });
    connect(w, &AusfuehrThread::gescheitert, this, &Hauptfenster::_lauf_gescheitert);
    w->start();
}

void Hauptfenster::_lauf_beenden(const std::function<void()>& dann) {
    if (auto* l = qobject_cast<LaufDialog*>(fort.data())) l->beenden();
    ausf.clear();
    dann();
    // The close the user asked for during the run, now that every file is in place.
    if (_schliessen_danach) QTimer::singleShot(0, this, &QWidget::close);
}

void Hauptfenster::_lauf_gescheitert(const QString& text) {
    _lauf_beenden([&] {
        // Part of the run may have moved files before the error.
        _alles_neu();
        _job_gescheitert(text);
    });
}

bool Hauptfenster::_im_papierkorb() { return app::_im_papierkorb(*monate); }

void Hauptfenster::_vormerken() { app::_vormerken(_sortier_anschluss(), _auswahl(), _im_papierkorb()); }

void Hauptfenster::_zurueckholen() { app::_zurueckholen(_sortier_anschluss(), _auswahl(), _im_papierkorb()); }

void Hauptfenster::_drehen(int grad) { app::_drehen(_sortier_anschluss(), _auswahl(), art, _im_papierkorb(), grad); }

void Hauptfenster::_rueckgaengig() { app::_rueckgaengig(_sortier_anschluss()); }

void Hauptfenster::_endgueltig() { app::_endgueltig(_sortier_anschluss()); }

void Hauptfenster::_korb_zeigen() {
    const std::optional<QString> k = app::_korb_art(con, art);
    if (!k) return;
    if (*k != art) reiter->setCurrentIndex(*k == index::ART_BILD ? REITER_BILDER : REITER_VIDEOS);
    app::_korb_waehlen(*monate);
}

void Hauptfenster::_wohin_hinweis() {
    if (!baum || !b_verschieben) return;  // called while the window is still being built
    const WohinStand s = app::_wohin_stand(con, _auswahl(), baum->pfad());
    b_verschieben->setEnabled(s.verschieben_an);
    // A long folder name would widen the button and with it the window: it is
    // shortened in the middle, and the whole text goes to the tooltip.
    b_verschieben->ensurePolished();
    const QString kurz =
        b_verschieben->fontMetrics().elidedText(s.verschieben_text, Qt::ElideMiddle, VERSCHIEBEN_TEXT_BREITE);
    // The caption doubles a name's "&" so it is no shortcut mark; tooltip and
    // accessible name show it once.
    const QString voll = kurz == s.verschieben_text ? QString() : QString(s.verschieben_text).replace(QStringLiteral("&&"), QStringLiteral("&"));
    b_verschieben->setText(kurz);
    // A name is text, never markup.
    b_verschieben->setToolTip(voll.isEmpty() ? QString() : Qt::convertFromPlainText(voll, Qt::WhiteSpaceNoWrap));
    b_verschieben->setAccessibleName(voll);
    b_zurueck->setEnabled(s.zurueck_an);
    b_zurueck->setText(s.zurueck_text);
    wohin_hinweis->setText(s.hinweis);
}

}  // namespace zv::app
