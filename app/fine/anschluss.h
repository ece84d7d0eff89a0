#pragma once
// What fine sorting needs of its main window besides the shared services: the
// widgets it fills or reads and the window's fine-sort operations. The
// functions of this folder read it at the moment they run. A value: see
// app/shell/fenster_dienste.h for its lifetime.

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "app/shell/fenster_dienste.h"

class QAbstractItemView;
class QAction;
class QListWidget;
class QStatusBar;

namespace zv::app {

class ZielBaum;

struct FeinAnschluss {
    // Parent, connection, the guard asked before anything moves files or
    // rewrites their paths (the operation is left then), and the window's
    // `_ordner_zeigen`, `_einsortieren` and `_vormerken`.
    FensterDienste dienste;
    QListWidget* monate = nullptr;  // the left list
    QAbstractItemView* raster = nullptr;
    QStatusBar* status = nullptr;
    QAction* esc_schnitt = nullptr;       // Escape: cancels a cut
    QSet<qint64>* geschnitten = nullptr;  // the tile painter's faded ids
    ZielBaum* baum = nullptr;             // new folders become its current folder

    // The open folder (ordner_ansicht), read when an entry is chosen.
    std::function<std::optional<QString>()> offen;
    // The window's refresh of the left list and the grid (_filter_neu).
    std::function<void()> filter_neu;
    // _auswahl: the grid's selected records in row order.
    std::function<QList<index::Datei>()> auswahl;
    // Switches to the duplicate tab (tab 2), which searches the open folder.
    std::function<void()> doppelte_zeigen;
};

}  // namespace zv::app
