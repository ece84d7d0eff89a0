#pragma once
// What fine sorting needs of its main window: the widgets it fills or reads,
// the window's catalogue connection and the window's own operations. The
// window fills one of these once its widgets exist and keeps it as a member;
// the functions of this folder read it at the moment they run.

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "engine/datensaetze.h"

class QAbstractItemView;
class QAction;
class QListWidget;
class QStatusBar;
class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

class ZielBaum;

struct FeinAnschluss {
    QWidget* fenster = nullptr;        // parent of every message box and menu
    index::Verbindung* con = nullptr;  // the window's connection
    QListWidget* monate = nullptr;     // the left list
    QAbstractItemView* raster = nullptr;
    QStatusBar* status = nullptr;
    QAction* esc_schnitt = nullptr;       // Escape: cancels a cut
    QSet<qint64>* geschnitten = nullptr;  // the tile painter's faded ids
    ZielBaum* baum = nullptr;             // new folders become its current folder

    // False while a sort run moves files: nothing that moves files or rewrites
    // their paths starts then (the operation is left silently).
    std::function<bool()> aendern_erlaubt;
    // The open folder (ordner_ansicht), read when an entry is chosen.
    std::function<std::optional<QString>()> offen;
    // The window's refresh of the left list and the grid (_filter_neu).
    std::function<void()> filter_neu;
    // _ordner_zeigen: a folder, or nothing for the normal view.
    std::function<void(const std::optional<QString>&)> ordner_zeigen;
    // _einsortieren: into the folder, the given records or (nothing) the
    // grid's selection, through the copies question and the dry run.
    std::function<void(const QString& ziel, const std::optional<QList<index::Datei>>& aus)> einsortieren;
    // _vormerken: marks the grid's selection for deletion.
    std::function<void()> vormerken;
    // _auswahl: the grid's selected records in row order.
    std::function<QList<index::Datei>()> auswahl;
    // Switches to the duplicate tab (tab 2), which searches the open folder.
    std::function<void()> doppelte_zeigen;

    bool erlaubt() const { return !aendern_erlaubt || aendern_erlaubt(); }
};

}  // namespace zv::app
