#pragma once
// Month folders (YYYY-MM), the folder for unsure dates, and never-overwrite names.

#include <QSet>
#include <QString>

namespace zv::index {

class Verbindung;

// Whether the last component of `pfad` is a month folder name (1900-01 … 2099-12).
// A text test: the folder need not exist; "/" has no last component.
bool ist_monatsordner(const QString& pfad);

// Whether sorting into `zielordner` makes month folders: never inside a month
// folder, always in the target root, elsewhere as the caller chose.
bool monate_noetig(Verbindung& con, const QString& zielordner, bool monatsordner);

// The first of `name`, stem_1.ext, stem_2.ext … that is no entry of `ordner`
// on disk (file or folder, in any letter case), shortened to the file
// system's name limit; the base name.
QString freier_name(const QString& ordner, const QString& name);

}  // namespace zv::index
