#pragma once
// Folder names of the sorting; engine side only.

#include "engine/monatsordner.h"

namespace zv::index {

class _Ordnerliste;

// Name of the folder for files with an unsure date, in the active language.
QString _unklar_ordnername();

// The n-th name of a series: stem.ext for 0, else stem_n.ext, with the stem
// shortened (whole characters) until the name fits `grenze` bytes.
QString _serienname(const QString& stamm, const QString& endung, qint64 n, int grenze);

// The first of `name`, stem_1.ext, stem_2.ext … that is neither an entry of
// `ordner` on disk (file or folder, in any letter case) nor, folded and joined
// with `ordner`, in `belegt`; each shortened to the file system's name limit.
// Returns the base name; adds nothing to `belegt`.
QString _freier_name(const QString& ordner, const QString& name, const QSet<QString>& belegt);

// The same over a listing that the caller keeps for several names.
QString _freier_name(const QString& ordner, const QString& name, const QSet<QString>& belegt, _Ordnerliste& liste);

}  // namespace zv::index
