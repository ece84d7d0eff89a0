#pragma once
// RAW companions: files of the same folder and stem (compared folded) whose
// extension is a RAW one. They are not catalogued; they travel with their file.

#include <QString>
#include <QStringList>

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
