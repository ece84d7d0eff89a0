#pragma once
// What the duplicate page needs of the main window. The window fills this
// once when it builds the page; the tests fill it with stand-ins.
//
// Wiring in the window's constructor, for example:
//   DoppeltFenster f;
//   f.con = &con;  f.cache = cache;
//   f.abdruck = [this] { return abdruck.data(); };
//   f.abdruecke_starten = [this] { _abdruecke_starten(); };
//   f.kopien_neu = [this] { _kopien_neu(); };
//   f.nach_aktion = [this](const QString& t, const QStringList& e) { _nach_aktion(t, e); };
//   f.darf_aendern = [this] { return <the guard that refuses changes during a sort run>; };
//   f.fein_starten = [this](const QString& p) { _fein_starten(p); };
//   f.bilder_zeigen = [this] { reiter->setCurrentIndex(0); };
//   doppelt = new DoppeltSeite(std::move(f), this);
// and elsewhere in the window:
//   _reiter_wechsel(2): doppelt->ordner = <fine-sort folder, or empty>; doppelt->show(); doppelt->suchen();
//   _abdruecke_starten: refuses while doppelt->pruefer is set, and then calls
//     doppelt->abdruck_gewuenscht() so the pass follows the page's own one;
//   language switch: refused while doppelt->pruefer is set;
//   closeEvent: if (doppelt->pruefer && doppelt->pruefer != abdruck) { set its abbruch; wait(5000); }
// Members left empty do nothing (`darf_aendern` empty allows).

#include <QString>
#include <QStringList>

#include <functional>

namespace zv::index {
class Verbindung;
}

namespace zv::app {

class PruefThread;
class ThumbCache;

struct DoppeltFenster {
    // The window's catalogue connection and thumbnail cache; both outlive the page.
    index::Verbindung* con = nullptr;
    ThumbCache* cache = nullptr;
    // The window's running checksum pass (its `abdruck`), or null.
    std::function<PruefThread*()> abdruck;
    // The window's `_abdruecke_starten`: called once the page's own pass has
    // ended, when the window asked for a pass while it ran.
    std::function<void()> abdruecke_starten;
    // The window's `_kopien_neu`: reloads the grid's exact-copy markers.
    std::function<void()> kopien_neu;
    // The window's `_nach_aktion`: refresh, status text, error list.
    std::function<void(const QString& text, const QStringList& fehler)> nach_aktion;
    // The window's guard of operations that change the catalogue: false while a
    // sort run is going; the guard itself tells the user why.
    std::function<bool()> darf_aendern;
    // The window's `_fein_starten` with a folder (the back button in folder mode).
    std::function<void(const QString& pfad)> fein_starten;
    // Makes the images tab current (the back button otherwise).
    std::function<void()> bilder_zeigen;
    // Builds the page's own pass; the window leaves it as it is.
    std::function<PruefThread*()> pass_bauen;
};

}  // namespace zv::app
