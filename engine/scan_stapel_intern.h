#pragma once
// The scan's write loop, shared by the sources and the target root: dates are
// read in batches on a few threads, and each batch is written under the write
// lock once it is read whole, while the next one is read.

#include <functional>
#include <vector>

#include "engine/datum_leser_intern.h"

namespace zv::index {

class Verbindung;

inline constexpr size_t _SCAN_STAPEL = 50;

// Calls `schreiben` with the index into `dateien` of each file that still lies
// at its path, holding the write lock, in walk order. Batches already read
// when one is written go into the same transaction (up to four), so the lock
// is never held waiting for a read; `melden(n)` follows the commit that holds
// the first n files, for each full batch. After a cancel, what was read is
// still written. A reader's error is thrown once the batches before it are
// committed.
void _stapelweise_schreiben(Verbindung& con, const std::vector<const MedienDatei*>& dateien, const Abbruch& abbruch,
                            const DatumLeser& leser,
                            const std::function<void(size_t i, const DatumErgebnis& e)>& schreiben,
                            const std::function<void(qint64 n)>& melden);

}  // namespace zv::index
