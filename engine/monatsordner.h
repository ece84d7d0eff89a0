#pragma once
// Month folders (YYYY-MM), the folder for unsure dates, and never-overwrite names.

#include <QSet>
#include <QString>

namespace zv::index {

class Verbindung;
class _Ordnerliste;

// Whether the last component of `pfad` is a month folder name (1900-01 … 2099-12).
// A text test: the folder need not exist; "/" has no last component.
bool ist_monatsordner(const QString& pfad);

// Whether sorting into `zielordner` makes month folders: never inside a month
// folder, always in the target root, elsewhere as the caller chose.
bool monate_noetig(Verbindung& con, const QString& zielordner, bool monatsordner);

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
