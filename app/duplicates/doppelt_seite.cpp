#include "app/duplicates/doppelt_seite.h"

#include "app/grid/thumb_cache.h"
#include "app/window/hauptfenster.h"

namespace zv::app {

DoppeltSeite::DoppeltSeite(Hauptfenster* fenster) : fenster(fenster), con(fenster->con), cache(*fenster->cache) {
    cache.hoerer.emplace_back(this, [this](const QString& pfad) { _vorschau_da(pfad); });
}

void DoppeltSeite::suchen() {}

void DoppeltSeite::_vorschau_da(const QString&) {}

}  // namespace zv::app
