#pragma once
// The context menu of the target tree.

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace zv::app {

struct ZielAnschluss;
class ZielBaum;

// The style shared by the context menus of the left list, the grid and the tree.
QString menue_stil();

struct MenueEintrag {
    QAction* aktion;
    std::function<void()> tun;  // runs once the menu has closed; empty for the separator
};

// Fills `menue` for a right-click at `pos` (viewport coordinates): beside the
// folders only "new topic"; on a folder its entries, and that folder becomes
// the tree's current folder even when the menu is dismissed.
QList<MenueEintrag> _baum_menue_fuellen(QMenu& menue, const ZielAnschluss& a, ZielBaum& baum, const QPoint& pos);

// Opens the menu at `global` when it has entries and runs the chosen one
// after it has closed.
void menue_ausfuehren(QMenu& menue, const QList<MenueEintrag>& liste, const QPoint& global);

// Builds the menu, shows it at `pos` and runs the chosen entry.
void _baum_menue(const ZielAnschluss& a, ZielBaum& baum, const QPoint& pos);

}  // namespace zv::app
