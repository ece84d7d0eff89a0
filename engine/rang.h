#pragma once
// Which file of a duplicate group to keep: a sort key per file, smaller is better.

#include <QRegularExpression>
#include <QString>

#include <array>
#include <utility>

#include "engine/datensaetze.h"

namespace zv::index {

// Ranking key of one file. An exact key orders by
//   not sorted, collection flag, -depth, not exif, mtime, path (by code point);
// a similar key by
//   -pixels, -bytes, not sorted, not exif, collection flag, -depth, mtime.
// Only keys of one shape are ever compared with each other.
struct Rang {
    std::array<qint64, 6> zahlen{};
    double mtime = 0;
    QString pfad;  // exact key only

    friend bool operator<(const Rang& a, const Rang& b);
    friend bool operator==(const Rang& a, const Rang& b);
};

// Orders two texts by Unicode code point (QString's own order is by UTF-16
// unit, which puts U+10000 and above before U+E000..U+FFFF). < 0, 0 or > 0.
int codepunkt_vergleich(const QString& a, const QString& b);

}  // namespace zv::index
