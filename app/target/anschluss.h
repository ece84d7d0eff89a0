#pragma once
// What the target column needs of its main window: the parent of its dialogs,
// the window's catalogue connection and the window's slots behind drops,
// clicks and the current folder. A slot left empty is not wired.

#include <QString>

#include <functional>

class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct ZielAnschluss {
    QWidget* fenster = nullptr;        // parent of every dialog, message box and menu
    index::Verbindung* con = nullptr;  // lives as long as the window
    // A grid drag dropped on a tree folder: sort the grid's selection into it.
    std::function<void(const QString& ordner)> einsortieren;
    // The tree's current folder changed (also while a drag hovers).
    std::function<void()> wohin_hinweis;
    // Show that folder's media in the main view (double-click, tree menu).
    std::function<void(const QString& ordner)> ordner_zeigen;
    // The delete field: a grid drag dropped on it, a click on it.
    std::function<void()> vormerken;
    std::function<void()> korb_zeigen;
    // The final-delete button.
    std::function<void()> endgueltig;
    // The window's guard: false while a sort run moves files, so no folder is
    // renamed or deleted under it. Empty allows.
    std::function<bool()> darf_aendern;
};

inline bool aendern_erlaubt(const ZielAnschluss& a) { return !a.darf_aendern || a.darf_aendern(); }

}  // namespace zv::app
