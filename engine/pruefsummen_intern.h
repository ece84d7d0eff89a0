#pragma once
// The checksum pass with its work lists and computers open to tests.

#include "engine/pruefsummen.h"

namespace zv::index {

// The two work lists, both fixed before any file is read.
inline constexpr const char* _AUSWAHL_SHA256 =
    "SELECT id, path FROM files WHERE status IN ('neu','einsortiert') AND sha256 IS NULL AND size IN "
    "(SELECT size FROM files WHERE status IN ('neu','einsortiert') GROUP BY size HAVING COUNT(*) > 1)";

inline constexpr const char* _AUSWAHL_PHASH =
    "SELECT id, path FROM files WHERE status IN ('neu','einsortiert') AND kind='image' AND phash IS NULL";

// Stored for a file that exists and cannot be read or decoded; never retried.
inline const QString _FEHLGESCHLAGEN = QStringLiteral("-");

// What the pass computes per file. Both may throw; tests put in their own.
struct _Rechner {
    // No value when the cancel flag cut the file short.
    std::function<std::optional<QString>(const QString& pfad, const Abbruch& abbruch)> sha256;
    std::function<QString(const QString& pfad)> phash;
};

const _Rechner& _RECHNER();  // _sha256 and _phash

bool _pruefsummen(const Fortschritt& fortschritt, Abbruch* abbruch, int threads, const _Rechner& rechner);

}  // namespace zv::index
