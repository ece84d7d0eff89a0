#pragma once
// Folders of the target tree the user has marked finished, kept in the
// setting `fertige_ordner` as normalised paths in the case they were marked.

#include <QSet>
#include <QString>

namespace zv::index {

class Verbindung;

// The folded forms of the marked folders; empty when nothing is marked.
QSet<QString> fertige_ordner(Verbindung& con);

// Marks (an) or clears the folder, keeps one entry per folder (compared folded),
// stores the list sorted by its lower-cased text and commits.
void fertig_setzen(Verbindung& con, const QString& pfad, bool an);

// After a folder got a new name or place: the marks of `alt` and of every folder
// below it move to `neu` (the rest of each entry keeps its case). Commits.
void _fertig_mitnehmen(Verbindung& con, const QString& alt, const QString& neu);

}  // namespace zv::index
