#pragma once
// Which file of a duplicate group to keep: a sort key per file, smaller is better.

#include <QRegularExpression>
#include <QString>

#include <array>
#include <utility>

#include "engine/datensaetze.h"

namespace zv::index {

// Folders that collect things on their way somewhere else (new folders,
// downloads, backups, a messenger's "sent"). Searched anywhere in a folder path
// with one "/" appended, ignoring case.
extern const QRegularExpression _RE_SAMMELORDNER;

// (1 in a collection folder else 0, minus the folder depth counted in "/").
// Compared first element first: smaller is the better folder.
std::pair<int, int> _ordner_guete(const QString& pfad);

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

Rang _rang(const Datei& f, bool exakt);

// Orders two texts by Unicode code point (QString's own order is by UTF-16
// unit, which puts U+10000 and above before U+E000..U+FFFF). < 0, 0 or > 0.
int codepunkt_vergleich(const QString& a, const QString& b);

}  // namespace zv::index
