#pragma once
// Finding and placing RAW companions; engine side only.

#include "engine/begleiter.h"

namespace zv::index {

class _Ordnerliste;

// Paths of the RAW companions of the file at `pfad`, in listing order; empty
// when the folder cannot be listed.
QStringList _begleiter(const QString& pfad);

// The same over a listing that the caller keeps for several files.
QStringList _begleiter(const QString& pfad, _Ordnerliste& liste);

// Target of companion `b` when its file goes to `neu`: `neu` without its
// extension, then the companion's own extension as written.
QString _begleiter_ziel(const QString& b, const QString& neu);

}  // namespace zv::index
