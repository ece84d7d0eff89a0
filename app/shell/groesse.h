#pragma once

#include <QString>

namespace zv::app {

// A size in bytes as a short text in decimal units: "12.35 GB", "1.1 MB",
// "501 KB". The decimal point is "." in every language; exact ties round to
// the even digit.
QString _groesse(double b);

}  // namespace zv::app
