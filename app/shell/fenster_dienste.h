#pragma once
// What every subsystem of the window needs of it: the parent of its dialogs,
// the window's catalogue connection, the one guard, the reports and the
// window's own operations that more than one subsystem calls.
//
// The records that carry it (ZielAnschluss, SortierAnschluss, FeinAnschluss,
// DoppeltFenster) share one lifetime: they are values. The window builds one,
// whole, when it hands it to a subsystem, and never fills it afterwards;
// whoever keeps it past the call (a button's connection, a menu entry, the
// duplicate page, the end of an undo) keeps a copy. Everything in it points
// into the window or calls it, so a copy is good as long as the window lives.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "engine/datensaetze.h"

class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct FensterDienste {
    QWidget* fenster = nullptr;        // parent of every dialog, message box and menu
    index::Verbindung* con = nullptr;  // the window's connection, GUI thread only
    // The guard: false while a sort run or an undo moves files, and then it
    // has told the user why. Ask it through erlaubt(). Empty allows.
    std::function<bool()> darf_aendern;
    // The common epilogue: refresh everything, then report text and errors.
    std::function<void(const QString& text, const QStringList& fehler)> nach_aktion;
    // A line in the status bar (for 15000 ms), and the warning listing errors.
    std::function<void(const QString& text)> melden;
    std::function<void(const QStringList& fehler)> fehler_zeigen;
    // Shows a folder's media in the main view; nothing: the normal view.
    std::function<void(const std::optional<QString>& ordner)> ordner_zeigen;
    // Sorts into the folder the given records or (nothing) the grid's
    // selection, through the copies question and the dry run.
    std::function<void(const QString& ziel, const std::optional<QList<index::Datei>>& aus)> einsortieren;
    // Marks the grid's selection for deletion.
    std::function<void()> vormerken;
    // The move and undo buttons and the hint under the tree, after a change.
    std::function<void()> wohin_hinweis;

    // Every operation that moves files, rewrites their paths or writes the
    // action log asks this first and does nothing while it says no.
    bool erlaubt() const { return !darf_aendern || darf_aendern(); }
};

}  // namespace zv::app
