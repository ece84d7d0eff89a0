#pragma once
// Transaction idioms of the engine's writing operations, kept in one place.

#include "engine/katalog.h"

namespace zv::index {

// Takes the catalogue's write lock before a step that changes the disk and
// then the catalogue, so the catalogue write cannot fail for want of it.
void _schreibsperre(Verbindung& con);

// For a run that writes batch after batch, after each commit: lets a writer
// of another connection that waits for the lock go first (for up to 50 ms),
// as it would otherwise rarely find the lock free and could wait out its time-out.
void _vortritt_lassen();
// Whether a connection of this program waits for the write lock right now.
bool _schreiber_wartet();

// Counts the rows that statements run by wiederholen added in the open
// transaction into files_je_ordner, which the triggers left to this pass;
// commit() does it first. For a read of the counts inside that transaction.
void _zaehler_nachholen(Verbindung& con);

// Rolls back what the connection holds open, for the clean-up after a failure
// that is already on its way: a failing rollback must not replace that error.
void _still_zurueckrollen(Verbindung& con) noexcept;

}  // namespace zv::index
