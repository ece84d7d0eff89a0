#pragma once
// The scan's write loop, shared by the sources and the target root: dates are
// read in batches on a few threads, and each batch is written under the write
// lock once it is read whole, while the next ones are read.

#include <QVariantList>

#include <functional>
#include <vector>

#include "engine/datum_leser_intern.h"

namespace zv::index {

class Verbindung;

inline constexpr size_t _SCAN_STAPEL = 50;

// One insert for all rows of a batch: "`kopf` `platz`,`platz`,… `schluss`".
// `zeile` appends the values of one row's `platz`, `schluss_werte` follow the
// last row.
struct _Zeilen {
    const char* kopf;
    const char* platz;
    const char* schluss;
    QVariantList schluss_werte;
    std::function<void(size_t i, const DatumErgebnis& e, QVariantList& werte)> zeile;
};

// Writes a row (through `zeilen.zeile`) for each file of `dateien` that still
// lies at its path, holding the write lock, in walk order. Batches already
// read when one is written go into the same transaction (up to a bound of rows
// and of time), so the lock is never held waiting for a read; `melden(n)`
// follows the commit that holds the first n files, for each full batch. After
// a cancel, what was read is still written. A reader's error is thrown once
// the batches before it are committed.
void _stapelweise_schreiben(Verbindung& con, const std::vector<const MedienDatei*>& dateien, const Abbruch& abbruch,
                            const DatumLeser& leser, const _Zeilen& zeilen,
                            const std::function<void(qint64 n)>& melden);

}  // namespace zv::index
