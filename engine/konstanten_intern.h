#pragma once
// Patterns and tables the engine shares inside itself.

#include "engine/konstanten.h"

namespace zv::index {

extern int _JAHR_MAX;

inline const QRegularExpression _RE_MONATSORDNER{QStringLiteral("^(19|20)\\d\\d-(0[1-9]|1[0-2])$")};

extern const QRegularExpression _RE_DATUM;

// (mirrored, clockwise degrees) -> EXIF orientation, and back.
extern const QMap<std::pair<bool, int>, int> _AUSRICHTUNG;

extern const QMap<int, std::pair<bool, int>> _AUSRICHTUNG_ZURUECK;

}  // namespace zv::index
