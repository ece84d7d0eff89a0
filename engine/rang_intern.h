#pragma once
// Ranking keys; engine side only.

#include "engine/rang.h"

namespace zv::index {

// Folders that collect things on their way somewhere else (new folders,
// downloads, backups, a messenger's "sent"). Searched anywhere in a folder path
// with one "/" appended, ignoring case.
extern const QRegularExpression _RE_SAMMELORDNER;

// (1 in a collection folder else 0, minus the folder depth counted in "/").
// Compared first element first: smaller is the better folder.
std::pair<int, int> _ordner_guete(const QString& pfad);

Rang _rang(const Datei& f, bool exakt);

}  // namespace zv::index
