#pragma once
// Which files of a group of similar images can go: reduced copies of the best
// image and byte-identical doubles of files that stay.

#include <QSet>

#include "engine/gruppen.h"

namespace zv::index {

// Ids proposed for deletion, measured against the first (best) file. A reduced
// copy has at most `anteil` of the best pixels, the same aspect ratio within
// `toleranz` (also turned by a quarter) and a capture day at most `tage` days
// away. Empty for an exact group. Pure: no catalogue, no files.
QSet<qint64> kleine_kopien(const Gruppe& g, double anteil = 0.6, int tage = 2, double toleranz = 0.03);

}  // namespace zv::index
