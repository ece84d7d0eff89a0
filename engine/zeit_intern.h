#pragma once
// Time helpers shared by the date reader and the video reader; a leaf, so
// neither reader needs the other.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

namespace zv::index {

// Present and in the plausible years 1990 to _JAHR_MAX.
bool _gueltig(const std::optional<QDateTime>& dt);

// The file time in local time (fractions kept). A time the calendar cannot
// hold gives the start of 1970.
QDateTime _ortszeit(double mtime);

// Naive wall-clock time from local date and time parts.
QDateTime _wanduhr(const QDate& d, const QTime& t);

}  // namespace zv::index
