#pragma once

#include <QSet>

#include "engine/gruppen.h"

namespace zv::app {

// The ids preselected for deletion in a group: every file but the first of an
// exact group; of a similar group the reduced copies and the byte copies of a
// better member. Never the first (best) file.
QSet<qint64> vorauswahl(const index::Gruppe& g);

}  // namespace zv::app
