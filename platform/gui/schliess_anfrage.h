#pragma once
// The window manager's request to close a window (its title bar's close
// button). Qt drops that request for a window that a modal dialog blocks, so
// the user's close would be lost; a handler installed here sees it first.

#include <QWindow>

#include <functional>

namespace zv::platform::gui {

// Called with the window the request is for; true when the handler took care
// of it, and Qt then does not see the request.
using SchliessAnfrage = std::function<bool(QWindow* fenster)>;

// Installs the one handler of the application (null removes it). On X11 the
// request is the WM_DELETE_WINDOW message; elsewhere the handler is never
// called. Needs the application object.
void schliess_anfragen_abfangen(SchliessAnfrage ruf);

}  // namespace zv::platform::gui
