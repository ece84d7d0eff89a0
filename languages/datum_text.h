#pragma once
// Months and stored dates as display text in the active language.

#include <QString>

#include <optional>

namespace zv::sprache {

// "2020-08" -> "August 2020" (German, English), "agosto 2020" (Spanish).
// Throws std::invalid_argument when characters 6 and 7 are not a month 01 to 12.
QString monat(const QString& ym);

// A stored "YYYY-MM-DDTHH:MM..." as a short date with the time of day, the time
// left out when it is 00:00 (only the day is known). "?" when shorter than 16.
QString datum(const std::optional<QString>& iso);

// A stored time stamp through datum() when it is an ISO 8601 date or date-time;
// anything else (an older, already formatted value) comes back unchanged.
std::optional<QString> zeitpunkt(const std::optional<QString>& iso);

}  // namespace zv::sprache
