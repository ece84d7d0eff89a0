// The window's background jobs: scan, checksum pass, phone import. The rules
// when a job starts and what its end reports are in jobs_texte.cpp.

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <utility>

#include "app/duplicates/doppelt_seite.h"
#include "app/grid/kachel_delegate.h"
#include "app/help/update_pruefung.h"
#include "app/shell/laufbalken.h"
#include "app/window/handy_ende.h"
#include "app/phone/handy_start.h"
#include "app/workers/ausfuehr_thread.h"
#include "app/workers/handy_thread.h"
#include "app/workers/pruef_thread.h"
#include "app/workers/scan_thread.h"
#include "app/window/hauptfenster.h"
#include "app/window/jobs_texte.h"
#include "app/window/schliessen_ablauf.h"
#include "crashlog/absturz.h"
#include "engine/kopien.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "languages/sprache.h"
#include "phone/holen.h"

namespace zv::app {

// Bounded like the close: a read stuck on a hung network share must not
// freeze the window. A pass still running afterwards is left to end by itself
// (its thread is never destroyed); what wanted to start says so and stays off.
bool Hauptfenster::_pass_anhalten() {
    if (!abdruck) return true;
    abdruck->abbruch.setzen();
    if (abdruck->wait(JOB_WARTEN_MS)) return true;
    _melden(
        sprache::t(QStringLiteral("Die Prüfsummen werden noch angehalten – bitte versuche es gleich noch einmal.")));
    return false;
}

JobLage Hauptfenster::_lage() const {
    return {!scanner.isNull(), !abdruck.isNull(), !handy.isNull(), doppelt && !doppelt->pruefer.isNull()};
}

void Hauptfenster::_scannen() {
    if (!scan_darf_starten(_lage()) || !_aendern_erlaubt() || index::quellen(con).isEmpty()) return;
    // Its fertig(false) arrives after this scan has started and leaves the row shown.
    if (!_pass_anhalten()) return;
    scanner = _neuer_scan();
    connect(scanner, &ScanThread::fortschritt, this, &Hauptfenster::_scan_fortschritt);
    connect(scanner, &ScanThread::fertig, this, &Hauptfenster::_scan_fertig);
    // A scan an import asked for is covered by the user's next one.
    connect(scanner, &ScanThread::gescheitert, this, [this] { _scan_nachholen = false; });
    _scheitern_anschliessen(scanner.data(), scanner);
    if (b_scan) b_scan->setEnabled(false);
    fort_box->show();
    scanner->start();
}

ScanThread* Hauptfenster::_neuer_scan() { return new ScanThread; }

void Hauptfenster::_scan_fortschritt(const QString& phase, int n, int gesamt) {
    QString text = phase + QStringLiteral("  ·  ") + QString::number(n);
    if (gesamt != 0) text += QStringLiteral(" / ") + QString::number(gesamt);
    fort_text->setText(text);
    fort_balken->setMaximum(gesamt);  // 0: a busy bar without a total
    fort_balken->setValue(n);
}

void Hauptfenster::_scan_fertig(const index::ScanErgebnis& erg) {
    scanner.clear();
    fort_box->hide();
    _quellen_neu();
    _alles_neu();
    _melden(mit_handy_bericht(_handy_bericht, scan_zusammenfassung(erg)));
    const NachScan n = nach_scan(erg.abgebrochen, std::exchange(_scan_nachholen, false));
    if (n.neu_scannen)
        _scannen();
    else if (n.pass_starten)
        _abdruecke_starten();
    if (!scanner && !abdruck) _handy_bericht.clear();
}

void Hauptfenster::_abdruecke_starten() {
    if (!pass_darf_starten(_lage())) {
        // When the page's own pass is what blocks, the window's follows it.
        if (doppelt) doppelt->abdruck_gewuenscht();
        return;
    }
    abdruck = new PruefThread;
    connect(abdruck, &PruefThread::fortschritt, this, &Hauptfenster::_scan_fortschritt);
    connect(abdruck, &PruefThread::fertig, this, &Hauptfenster::_abdruecke_fertig);
    _scheitern_anschliessen(abdruck.data(), abdruck);
    fort_box->show();
    abdruck->start();
}

void Hauptfenster::_abdruecke_fertig(bool ok) {
    abdruck.clear();
    if (!zeile_bleibt_nach_pass(_lage())) fort_box->hide();
    _kopien_neu();
    if (const auto m = kopien_meldung(ok, kachel->kopien.size())) _melden(mit_handy_bericht(_handy_bericht, *m));
    _handy_bericht.clear();
}

void Hauptfenster::_kopien_neu() {
    kachel->kopien = index::kopien(con);
    raster->viewport()->update();
}

void Hauptfenster::_handy_fertig(const handy::HandyErgebnis& erg) {
    handy.clear();
    if (!zeile_bleibt_nach_handy(_lage())) fort_box->hide();
    handy_ende(this, con, erg,
               {[this] { _quellen_neu(); },
                [this](const QString& s) {
                    _handy_bericht = s;
                    _melden(s);
                },
                [this](const QStringList& f) { _fehler_zeigen(f); },
                [this] {
                    if (scanner)
                        _scan_nachholen = true;
                    else
                        _scannen();
                    // No scan to carry the summary: it stays as it is shown now.
                    if (!scanner) _handy_bericht.clear();
                }});
}

void Hauptfenster::_hintergrund_abbrechen() {
    if (scanner) scanner->abbruch.setzen();
    if (abdruck) abdruck->abbruch.setzen();
    if (handy) handy->abbruch.setzen();
}

void Hauptfenster::_handy_holen() {
    // The import adds a source folder and scans it: not while a sort run moves files.
    if (!_aendern_erlaubt()) return;
    handy_start(this, !handy.isNull(),
                {[this] { return _pass_anhalten(); },
                 [this](HandyThread* t) {
                     handy = t;
                     connect(t, &HandyThread::fortschritt, this, &Hauptfenster::_scan_fortschritt);
                     connect(t, &HandyThread::fertig, this, &Hauptfenster::_handy_fertig);
                     _scheitern_anschliessen(t, handy);
                     connect(t, &HandyThread::gescheitert, this, [this] { _quellen_neu(); });
                     if (b_handy) b_handy->setEnabled(false);
                     if (b_scan) b_scan->setEnabled(false);
                     fort_box->show();
                 }});
}

void Hauptfenster::_job_gescheitert(const QString& text) {
    _handy_bericht.clear();
    if (scanner.isNull() && abdruck.isNull() && handy.isNull()) fort_box->hide();
    // The source bar's buttons come back as after a normal end.
    _quellen_neu();
    _melden(sprache::t(QStringLiteral("Das hat nicht geklappt: {fehler} – Einzelheiten stehen in {log}"),
                       {{QStringLiteral("fehler"), text}, {QStringLiteral("log"), absturz::LOG}}));
}

void Hauptfenster::_jobs_loesen() {
    for (QObject* w : std::initializer_list<QObject*>{scanner, abdruck, handy, ausf})
        if (w) w->disconnect(this);
    if (update->update_thread) {
        update->update_thread->disconnect(this);
        update->update_thread->disconnect(update);
    }
    if (doppelt && doppelt->pruefer) doppelt->pruefer->disconnect(doppelt);
    // Reports a worker sent before the cut wait in the event queue.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (doppelt) QCoreApplication::removePostedEvents(doppelt, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(update, QEvent::MetaCall);
}

}  // namespace zv::app
