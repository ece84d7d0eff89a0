#pragma once
// Puts one file at a new path, by moving or copying it, and never replaces
// anything that lies there.

#include <QString>

namespace zv::index {

// Afterwards the file lies at `neu` and, after a move, no longer at `alt`.
// Raises ExistiertFehler (naming `neu`) when anything is at `neu`, and the
// operating system's error otherwise; a failed move leaves the file at `alt`.
// A move across devices counts as done only when it removed the source; when
// the source no longer answers after the copy, the copy stays and it raises.
void _bewegen(const QString& alt, const QString& neu, bool kopieren);

// Raises the ExistiertFehler of a target that is taken.
[[noreturn]] void _ziel_belegt(const QString& neu);

}  // namespace zv::index
