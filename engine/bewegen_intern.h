#pragma once
// Puts one file at a new path, by moving or copying it, and never replaces
// anything that lies there.

#include <QString>

namespace zv::index {

// Afterwards the file lies at `neu` and, after a move, no longer at `alt`.
// Raises ExistiertFehler (text: `neu`) when anything is at `neu`, and the
// operating system's error otherwise; a failed move leaves the file at `alt`.
void _bewegen(const QString& alt, const QString& neu, bool kopieren);

}  // namespace zv::index
