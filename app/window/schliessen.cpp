// Closing the window. The steps are in schliessen_ablauf.cpp.

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QProgressDialog>

#include "app/duplicates/doppelt_seite.h"
#include "app/grid/thumb_cache.h"
#include "app/window/hauptfenster.h"
#include "app/window/schliessen_ablauf.h"
#include "app/target/lauf_dialog.h"
#include "app/workers/ausfuehr_thread.h"
#include "app/workers/handy_thread.h"
#include "app/workers/pruef_thread.h"
#include "app/workers/scan_thread.h"

namespace zv::app {

namespace {

std::function<void()> leeren(ThumbCache* c) {
    return [c] { c->anhalten(); };
}

}  // namespace

// Nothing a job reports afterwards reaches a closed window: a closed window
// may wait for its deletion in the event loop (a language switch) while a
// worker or the update request still runs.
void Hauptfenster::closeEvent(QCloseEvent* e) {
    const SchliessSchritte s{ausf.data(),
                             [this] {
                                 _schliessen_danach = true;
                                 if (auto* l = qobject_cast<LaufDialog*>(fort.data())) l->schliessen_ankuendigen();
                             },
                             job_von(doppelt->pruefer),
                             {job_von(scanner), job_von(abdruck), job_von(handy)},
                             {leeren(cache.get()), leeren(streifen_cache.get())},
                             [this](int ms) {
                                 // Both pools within the one time.
                                 const QDeadlineTimer frist(ms);
                                 const bool bilder = cache->warten(ms);
                                 return streifen_cache->warten(int(frist.remainingTime())) && bilder;
                             }};
    if (!schliessen(s)) {
        e->ignore();
        return;
    }
    _jobs_loesen();
    e->accept();
}

bool schliess_anfrage_im_lauf(QWindow* fenster) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* h = qobject_cast<Hauptfenster*>(w);
        if (!h || h->windowHandle() != fenster || !h->ausf) continue;
        h->close();
        return true;
    }
    return false;
}

}  // namespace zv::app
