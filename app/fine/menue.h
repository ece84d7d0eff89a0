#pragma once
// The right-click menus of fine sorting, on the left list and on the grid.
// Each is filled afresh for one click; an entry that does not apply is left
// out and a menu without entries never opens.

#include <QList>
#include <QPoint>
#include <QString>
#include <QVariant>

#include "app/target/baum_menue.h"
#include "engine/datensaetze.h"

class QMenu;

namespace zv::app {

struct FeinAnschluss;
struct Schnitt;

// The left-list menu for the entry with item data `daten` and done flag
// `fertig` (no entry: an invalid `daten`). `fein_modus` is not read here.
QList<MenueEintrag> _links_menue_fuellen(QMenu& menue, const FeinAnschluss& a, Schnitt& s, bool fein,
                                         const QVariant& daten, bool fertig);

// The grid menu: cut the selected records `aus`, paste into the open folder,
// cancel. Nothing outside the mode and nothing in the deletion view.
QList<MenueEintrag> _raster_menue_fuellen(QMenu& menue, const FeinAnschluss& a, Schnitt& s, bool fein,
                                          const QString& fein_modus, const QList<index::Datei>& aus);

// The two menus for a right-click at `pos` in the list's or the grid's
// viewport: built with the window as parent, opened, the choice run.
// The grid menu takes the selection from `a.auswahl` as the menu opens.
void links_menue_zeigen(const FeinAnschluss& a, Schnitt& s, bool fein, const QPoint& pos);
void raster_menue_zeigen(const FeinAnschluss& a, Schnitt& s, bool fein, const QString& fein_modus, const QPoint& pos);

}  // namespace zv::app
