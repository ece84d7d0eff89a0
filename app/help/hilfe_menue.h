#pragma once
// The "?" chip's help menu and the about box.

#include <functional>

class QMenu;
class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

// What the menu's entries start in the window.
struct HilfeAktionen {
    std::function<void()> tour_starten;
    std::function<void(bool von_hand)> update_pruefen;
    std::function<void()> ueber;
};

// The menu, a child of `fenster`: the tour, then either the Store note
// (`store`) or the setting "update_pruefen" and the manual check, then the
// about entry. Building it writes nothing; only a toggle stores the setting.
QMenu* hilfe_menue_bauen(QWidget* fenster, index::Verbindung& con, bool store, const HilfeAktionen& aktionen);

// Builds the menu anew and runs it at the bottom-left corner of `b_hilfe`.
void hilfe_menue(QWidget* fenster, QWidget* b_hilfe, index::Verbindung& con, bool store, const HilfeAktionen& aktionen);

// The about box: product, version, maker and support contact.
void ueber(QWidget* fenster);

}  // namespace zv::app
