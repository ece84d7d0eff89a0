// The window's background jobs: scan, checksum pass, phone import.

#include <QCoreApplication>
#include <QLabel>

#include "app/duplicates/doppelt_seite.h"
#include "app/shell/laufbalken.h"
#include "app/window/hauptfenster.h"
#include "crashlog/absturz.h"
#include "languages/sprache.h"

namespace zv::app {

// The scan comes with the source bar.
void Hauptfenster::_scannen() {}

void Hauptfenster::_scan_fortschritt(const QString& phase, int n, int gesamt) {
    QString text = phase + QStringLiteral("  ·  ") + QString::number(n);
    if (gesamt != 0) text += QStringLiteral(" / ") + QString::number(gesamt);
    fort_text->setText(text);
    fort_balken->setMaximum(gesamt);  // 0: a busy bar without a total
    fort_balken->setValue(n);
}

void Hauptfenster::_hintergrund_abbrechen() {
    if (scanner) scanner->abbruch.setzen();
    if (abdruck) abdruck->abbruch.setzen();
}

void Hauptfenster::_job_gescheitert(const QString& text) {
    if (scanner.isNull() && abdruck.isNull() && handy.isNull()) fort_box->hide();
    _melden(sprache::t(QStringLiteral("Das hat nicht geklappt: {fehler} – Einzelheiten stehen in {log}"),
                       {{QStringLiteral("fehler"), text}, {QStringLiteral("log"), absturz::LOG}}));
}

void Hauptfenster::_jobs_loesen() {
    for (QObject* w : std::initializer_list<QObject*>{scanner, abdruck, ausf, update_thread})
        if (w) w->disconnect(this);
    if (doppelt && doppelt->pruefer) doppelt->pruefer->disconnect(doppelt);
    // Reports a worker sent before the cut wait in the event queue.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (doppelt) QCoreApplication::removePostedEvents(doppelt, QEvent::MetaCall);
}

}  // namespace zv::app
