#pragma once
// Creating, renaming and deleting folders of the target tree. Names come from
// the name prompt; renames go through the engine, which carries the catalogue,
// the action log and the finished marks along. A folder that holds any file is
// never deleted. Nothing is refreshed here: the tree follows the disk, and a
// caller with a view of its own refreshes it after the call.

#include <QString>

#include <optional>

#include "app/shell/fenster_dienste.h"

class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

class ZielBaum;

// A new folder in `in_ordner`; without one, in the target root or (box ticked
// in the prompt) in the tree's current folder. An existing folder of that name
// is taken as it is. The folder becomes the tree's current folder. A folder the
// system refuses to create is an error for the crash log.
void _neuer_ordner(QWidget* fenster, index::Verbindung& con, ZielBaum& baum,
                   const std::optional<QString>& in_ordner = std::nullopt);

// Renaming and deleting rewrite stored paths or remove folders: both ask the
// guard of `d` first and, while it says no, ask nothing and return false.

// A new name for the folder `pfad` in its own parent; a name taken there (in
// any letter case) or any refusal of the system is shown as a warning. When
// the current folder of `baum` was that folder or one inside it, it follows
// the rename, so the next move goes where the user pointed.
bool _ordner_umbenennen(const FensterDienste& d, const QString& pfad, ZielBaum* baum = nullptr);

// Removes `pfad` with its empty sub-folders after a question; a folder holding
// files (hidden ones too) is kept and the count is shown.
bool _ordner_loeschen(const FensterDienste& d, const QString& pfad);

}  // namespace zv::app
