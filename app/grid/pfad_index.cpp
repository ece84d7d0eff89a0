/*
 * An open-addressing hash table with linear probing. A place holds only a hash and a row number,
 * so the path itself is compared in the caller's list, which must be the one the table was built
 * from.
 */
#include "app/grid/pfad_index.h"

#include <QHashFunctions>

#include <bit>

namespace zv::app {

namespace {
quint32 hash_von(const QString& pfad) { return static_cast<quint32>(qHash(pfad)); }
}  // namespace

// Swapping with an empty vector frees the block; clear() would keep its capacity.
void PfadIndex::leeren() { std::vector<Platz>().swap(plaetze_); }

void PfadIndex::bauen(const QList<index::Datei>& zeilen) {
    leeren();
    if (zeilen.isEmpty()) return;
    // At most three quarters full, so a probe ends soon at a free place.
    plaetze_.resize(std::bit_ceil(static_cast<size_t>(zeilen.size()) * 4 / 3 + 1));
    // The size is a power of two, so the mask wraps a probe: 6 rows ask for 9 places and get 16.
    const size_t maske = plaetze_.size() - 1;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const quint32 h = hash_von(zeilen[i].path);
        for (size_t p = h & maske;; p = (p + 1) & maske) {
            Platz& pl = plaetze_[p];
            if (pl.zeile < 0) {
                pl = {h, static_cast<qint32>(i)};
                break;
            }
            // A path shown twice keeps its last row.
            if (pl.hash == h && zeilen[pl.zeile].path == zeilen[i].path) {
                pl.zeile = static_cast<qint32>(i);
                break;
            }
        }
    }
}

int PfadIndex::zeile(const QList<index::Datei>& zeilen, const QString& pfad) {
    if (zeilen.isEmpty()) return -1;
    if (plaetze_.empty()) bauen(zeilen);
    const size_t maske = plaetze_.size() - 1;
    const quint32 h = hash_von(pfad);
    // Ends even for an unknown path, since bauen leaves at least one place free.
    for (size_t p = h & maske;; p = (p + 1) & maske) {
        const Platz& pl = plaetze_[p];
        if (pl.zeile < 0) return -1;
        if (pl.hash == h && pl.zeile < zeilen.size() && zeilen[pl.zeile].path == pfad) return pl.zeile;
    }
}

}  // namespace zv::app
