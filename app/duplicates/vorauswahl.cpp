#include "app/duplicates/vorauswahl.h"

#include "engine/kleine_kopien.h"

namespace zv::app {

QSet<qint64> vorauswahl(const index::Gruppe& g) {
    QSet<qint64> ids;
    if (g.dateien.isEmpty()) return ids;
    if (g.exakt) {
        for (qsizetype i = 1; i < g.dateien.size(); ++i) ids.insert(g.dateien[i].id);
    } else {
        ids = index::kleine_kopien(g);
        for (const index::GruppenDatei& f : g.dateien)
            if (f.kopie) ids.insert(f.id);
    }
    // Whatever the rules above say, the file to keep is never proposed.
    ids.remove(g.dateien.front().id);
    return ids;
}

}  // namespace zv::app
