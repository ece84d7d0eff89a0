#pragma once
// Catalogues what lies in the target root as sorted files without a source;
// files inside a registered source's reach are left to that source.

#include <QString>

#include "engine/datum_leser_intern.h"
#include "engine/fortschritt.h"

namespace zv::index {

class Verbindung;

// The number of files that needed reading (new or changed), counted before any
// is read; 0 when the cancel flag was set after the walk. Commits on `con`.
qint64 _ziel_lesen(Verbindung& con, const QString& ziel, const Fortschritt& melde, const Abbruch& abbruch,
                   const DatumLeser& leser = {});

}  // namespace zv::index
