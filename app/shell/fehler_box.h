#pragma once
// The warning that lists the errors of a batch: one line per file, each a name
// and a reason, shown as text. However many and however long the lines, the
// box stays inside the screen: it shows the first lines that fit, a name too
// long for the box cut in its middle, and, when not all is shown so, every
// line whole in its scrolling details area.

#include <QRect>
#include <QStringList>

class QMessageBox;

namespace zv::app {

// Fills `box` (built by the caller with icon, title and buttons) with `zeilen`
// for a screen whose available area is `platz`.
void fehler_zeilen_setzen(QMessageBox& box, const QStringList& zeilen, const QRect& platz);

}  // namespace zv::app
