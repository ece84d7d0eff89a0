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

}  // namespace zv::index
