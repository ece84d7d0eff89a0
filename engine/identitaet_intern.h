#pragma once
// Whether two files hold the same bytes: SHA-256 of a whole file, and a
// comparison that looks at sizes before it reads anything.

#include <QString>

#include <optional>

#include "engine/fortschritt.h"

namespace zv::index {

// SHA-256 of the file's content as 64 lower-case hex digits, read in 1 MiB
// blocks. A file that is missing or cannot be read raises DateisystemFehler.
// Keeps no state: safe on any thread.
QString _sha256(const QString& pfad);

// The same, but it gives up before the next block once `abbruch` is set and
// then returns no digest.
std::optional<QString> _sha256(const QString& pfad, const Abbruch& abbruch);

// Same content? The first file's size and digest are taken as given when
// present (the first file is then not touched); the second file is always
// measured and hashed afresh. Any file-system failure answers no, and so do
// two paths that lead to one file (through a link): it is no copy of itself.
bool _gleich(const QString& pfad_a, const QString& pfad_b, std::optional<qint64> groesse_a = std::nullopt,
             const std::optional<QString>& sha_a = std::nullopt);

}  // namespace zv::index
