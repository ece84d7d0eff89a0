#pragma once
// The style sheets. STIL is applied to the whole application before the first
// window exists; single widgets add their own sheets on top.

#include <QPalette>
#include <QString>

namespace zv::app {

extern const QString STIL;
// Buttons that destroy or mark many files at once.
extern const QString GEFAHR;
// The delete field's sheet; its one "%s" takes the field's background.
extern const QString LOESCHFELD_STIL;

// The palette set with STIL. The sheets style the program's own widgets; the
// palette reaches what they leave to Qt: its dialogs (the folder dialog),
// scroll-area viewports, item views and their headers.
QPalette dunkle_palette();

}  // namespace zv::app
