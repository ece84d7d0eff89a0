#pragma once
// What the duplicate page needs of the main window besides the shared
// services. A value: the window builds it when it builds the page, which
// keeps it (see app/shell/fenster_dienste.h); the tests fill it with stand-ins.
//
// Wiring in the window's constructor, for example:
//   DoppeltFenster f;
//   f.dienste = <the window's services: connection, guard, epilogue>;  f.cache = cache;
//   f.abdruck = [this] { return abdruck.data(); };
//   f.abdruecke_starten = [this] { _abdruecke_starten(); };
//   f.kopien_neu = [this] { _kopien_neu(); };
//   f.fein_starten = [this](const QString& p) { _fein_starten(p); };
//   f.bilder_zeigen = [this] { reiter->setCurrentIndex(0); };
//   doppelt = new DoppeltSeite(std::move(f), this);
// and elsewhere in the window:
//   _reiter_wechsel(2): doppelt->ordner = <fine-sort folder, or empty>; doppelt->show(); doppelt->suchen();
//   _abdruecke_starten: refuses while doppelt->pruefer is set, and then calls
//     doppelt->abdruck_gewuenscht() so the pass follows the page's own one;
//   language switch: refused while doppelt->pruefer is set;
//   closeEvent: if (doppelt->pruefer && doppelt->pruefer != abdruck) { set its abbruch; wait(5000); }
// Members left empty do nothing (an empty guard allows).

#include <QString>

#include <functional>

#include "app/shell/fenster_dienste.h"

namespace zv::app {

class PruefThread;
class ThumbCache;

struct DoppeltFenster {
    // The connection (outlives the page), the guard asked before any decision
    // is marked, and the epilogue after it (refresh, status text, error list).
    FensterDienste dienste;
    // The window's thumbnail cache; it outlives the page.
    ThumbCache* cache = nullptr;
    // The window's running checksum pass (its `abdruck`), or null.
    std::function<PruefThread*()> abdruck;
    // The window's `_abdruecke_starten`: called once the page's own pass has
    // ended, when the window asked for a pass while it ran.
    std::function<void()> abdruecke_starten;
    // The window's `_kopien_neu`: reloads the grid's exact-copy markers.
    std::function<void()> kopien_neu;
    // The window's `_fein_starten` with a folder (the back button in folder mode).
    std::function<void(const QString& pfad)> fein_starten;
    // Makes the images tab current (the back button otherwise).
    std::function<void()> bilder_zeigen;
    // Builds the page's own pass; the window leaves it as it is.
    std::function<PruefThread*()> pass_bauen;
};

}  // namespace zv::app
