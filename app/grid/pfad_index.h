#pragma once
// Finds the row that shows a path without a node per row: one flat table of
// row numbers keyed by the paths' hashes, built on the first lookup. Dropping
// it frees one block, however many rows it covers.

#include <QList>
#include <QString>

#include <vector>

#include "engine/datensaetze.h"

namespace zv::app {

class PfadIndex {
public:
    // Forgets the table; the next lookup builds it from the rows it is given.
    void leeren();
    // Builds the table for `zeilen` now, on whatever thread holds them.
    void bauen(const QList<index::Datei>& zeilen);
    // No table built (nothing looked up since the rows changed, or no rows).
    bool isEmpty() const { return plaetze_.empty(); }
    // The last row of `zeilen` whose path is `pfad`, or -1. `zeilen` must be
    // the rows of every lookup since the last leeren().
    int zeile(const QList<index::Datei>& zeilen, const QString& pfad);

private:
    struct Platz {
        quint32 hash = 0;
        qint32 zeile = -1;  // -1: free
    };
    std::vector<Platz> plaetze_;
};

}  // namespace zv::app
