#include "app/shell/groesse.h"

#include <charconv>

namespace zv::app {

namespace {

// Fixed notation, correctly rounded and free of the C locale (printf would write "1,1" under de_DE).
QString fest(double x, int stellen) {
    char puffer[400];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, x, std::chars_format::fixed, stellen);
    if (fehler != std::errc()) return QString::number(x, 'f', stellen);
    return QString::fromLatin1(puffer, ende - puffer);
}

}  // namespace

QString _groesse(double b) {
    if (b >= 1e9) return fest(b / 1e9, 2) + QStringLiteral(" GB");
    if (b >= 1e6) return fest(b / 1e6, 1) + QStringLiteral(" MB");
    return fest(b / 1e3, 0) + QStringLiteral(" KB");
}

}  // namespace zv::app
