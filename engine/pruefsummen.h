#pragma once
// The checksum pass: fills the missing SHA-256 digests (files that share their
// size with another one) and perceptual hashes (images) of the catalogue, in
// a pool of worker threads, on a connection of its own.

#include <QString>

#include <functional>
#include <optional>

#include "engine/fortschritt.h"

namespace zv::index {

// Runs both passes, SHA-256 first. Reports (phase text, i, n) after every 25th
// file of a pass and after its last one, each right after that point's commit;
// a pass with nothing to do reports nothing. Results are written only at those
// points, each batch in one short transaction, so no write lock is held while
// files are read. A missing file, a file cut short by the cancel flag and a job
// skipped because the flag was set stay empty for a later pass; "-" marks a
// file that exists and failed. The flag (a private one when absent) is read as
// each job starts, between the blocks of a digest and between the two passes;
// the result is true when it is not set at the end. A catalogue error stops the
// workers, joins them, drops the uncommitted batch and is thrown on.
// `threads` below 1 is refused with UngueltigFehler.
bool pruefsummen(const Fortschritt& fortschritt = {}, Abbruch* abbruch = nullptr, int threads = 4);

}  // namespace zv::index
