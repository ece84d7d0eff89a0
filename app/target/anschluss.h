#pragma once
// What the target column needs of its main window besides the shared
// services: the window's slots behind the delete field's click and the
// final-delete button. A slot left empty is not wired. A value: see
// app/shell/fenster_dienste.h for its lifetime.

#include <functional>

#include "app/shell/fenster_dienste.h"

namespace zv::app {

struct ZielAnschluss {
    // The parent and connection; the tree's drop sorts through `einsortieren`,
    // its double-click and menu show a folder through `ordner_zeigen`, the
    // delete field's drop marks through `vormerken`, and a change of the
    // tree's current folder (also while a drag hovers) calls `wohin_hinweis`.
    FensterDienste dienste;
    // A click on the delete field: the view of the marked files.
    std::function<void()> korb_zeigen;
    // The final-delete button.
    std::function<void()> endgueltig;
};

}  // namespace zv::app
