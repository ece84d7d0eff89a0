#pragma once
// Reshaping the target tree: rename, move, count and delete folders. Renames
// and moves carry the catalogue, the action log and the finished-folder marks
// along, so a later undo still finds the files.

#include <QString>

namespace zv::index {

class Verbindung;

// Renames the folder `alt` to the full path `neu` in one rename (never a copy,
// never over anything) and rewrites the stored paths below it. Refused with
// a file-exists error when an entry of that name, in any letter case, is there.
void ordner_umbenennen(Verbindung& con, const QString& alt, const QString& neu);

// Moves the folder `pfad` into the existing folder `ziel`, keeping its name, and
// returns its normalised path afterwards (`pfad` itself when it is there already).
// Moving a folder into itself or below itself is refused.
QString ordner_verschieben(Verbindung& con, const QString& pfad, const QString& ziel);

// Number of files in the folder tree, hidden ones included; folders do not
// count. Unreadable folders are skipped; a missing folder gives 0.
qint64 ordner_inhalt(const QString& pfad);

// Removes a folder tree that holds no file, deepest folders first. Only empty
// folders are ever removed, so a file that appears meanwhile stays.
void ordner_loeschen(const QString& pfad);

}  // namespace zv::index
