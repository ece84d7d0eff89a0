#pragma once
// The steps of duplicate grouping; engine side only.

#include "engine/gruppen.h"

namespace zv::index {

// Computes the missing checksums of the records that share their size with
// another record of `zeilen`, at most `hoechstens` of them, stores them in the
// records and the catalogue and commits once. Every file is read before the
// first write, so the connection never holds the write lock while reading.
// A file that cannot be read is skipped and keeps its value.
void _sha_nachholen(Verbindung& con, QList<Datei>& zeilen, int hoechstens = 3000);

// The grouping itself, on records already read and filtered.
QList<Gruppe> _gruppieren(const QList<Datei>& zeilen, const QString& art, int max_abstand);

// A stored hash text (16 hex digits) as a number; empty when it is not one.
std::optional<quint64> _hash_wert(const QString& text);

// Reports pairs (a < b, distance) of `hashes` within `max_abstand` bits such
// that joining the reported pairs joins exactly what joining every such pair
// would, and the largest reported distance of each joined set is the largest
// over all its pairs: each position holding an already seen value is reported
// once with the first position of that value (distance 0), and each pair of
// different values once, by the first positions holding them. Nothing for
// max_abstand <= 0. Up to 15 bits the work grows with the number of hashes and
// of pairs found, not with its square.
void _aehnliche_paare(const std::vector<quint64>& hashes, int max_abstand,
                      const std::function<void(qsizetype a, qsizetype b, int abstand)>& paar);

}  // namespace zv::index
