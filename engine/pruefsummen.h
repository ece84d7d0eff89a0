#pragma once
// The checksum pass: fills the missing SHA-256 digests (files that share their
// size with another one) and perceptual hashes (images) of the catalogue, in
// a pool of worker threads, on a connection of its own.

#include <QString>

#include <functional>
#include <optional>

#include "engine/fortschritt.h"

namespace zv::index {

// The two work lists, both fixed before any file is read.
inline constexpr const char* _AUSWAHL_SHA256 =
    "SELECT id, path FROM files WHERE status IN ('neu','einsortiert') AND sha256 IS NULL AND size IN "
    "(SELECT size FROM files WHERE status IN ('neu','einsortiert') GROUP BY size HAVING COUNT(*) > 1)";
inline constexpr const char* _AUSWAHL_PHASH =
    "SELECT id, path FROM files WHERE status IN ('neu','einsortiert') AND kind='image' AND phash IS NULL";

// Stored for a file that exists and cannot be read or decoded; never retried.
inline const QString _FEHLGESCHLAGEN = QStringLiteral("-");

// What the pass computes per file. Both may throw; tests put in their own.
struct _Rechner {
    // No value when the cancel flag cut the file short.
    std::function<std::optional<QString>(const QString& pfad, const Abbruch& abbruch)> sha256;
    std::function<QString(const QString& pfad)> phash;
};
const _Rechner& _RECHNER();  // _sha256 and _phash

// Runs both passes, SHA-256 first. Reports (phase text, i, n) after every 25th
// file of a pass and after its last one, each right after that point's commit;
// a pass with nothing to do reports nothing. Results are written only at those
// points, each batch in one short transaction, so no write lock is held while
// files are read. A value is stored only where the row has none yet and still
// has the size and time the file had after it was read. A missing file, a file cut short by the cancel flag and a job
// skipped because the flag was set stay empty for a later pass; "-" marks a
// file that exists and failed. The flag (a private one when absent) is read as
// each job starts, between the blocks of a digest and between the two passes;
// the result is true when it is not set at the end. A catalogue error stops the
// workers, joins them, drops the uncommitted batch and is thrown on.
// `threads` below 1 is refused with UngueltigFehler.
bool pruefsummen(const Fortschritt& fortschritt = {}, Abbruch* abbruch = nullptr, int threads = 4);

bool _pruefsummen(const Fortschritt& fortschritt, Abbruch* abbruch, int threads, const _Rechner& rechner);

}  // namespace zv::index
