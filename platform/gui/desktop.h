#pragma once
// What the user interface asks of the desktop: opening files, folders, web
// pages and mail, the dark title bar, the program's desktop identity and
// whether it runs packaged. Tests record the openings instead of starting
// other programs.

#include <QString>
#include <QUrl>

#include <functional>

namespace zv::platform::gui {

// Opens in the desktop's default application; false when the desktop refused.
bool datei_oeffnen(const QString& pfad);
bool ordner_oeffnen(const QString& pfad);
// Only "https:" addresses; anything else is refused (false), since an address
// may come from a server's reply.
bool url_oeffnen(const QUrl& url);
// Only "mailto:" links.
bool mail_oeffnen(const QUrl& link);

// Replaces the desktop for every opening above (null restores it). The
// replacement sees the final address and answers in its place.
using Oeffner = std::function<bool(const QUrl&)>;
void oeffner_umleiten(Oeffner oeffner);

// Asks the window manager for a dark title bar on a top-level window: on X11
// the window property _GTK_THEME_VARIANT becomes "dark"; elsewhere nothing
// happens. True when the property was set.
bool titelleiste_dunkel(quintptr fenster);

// Replaces titelleiste_dunkel (null restores it).
using Titelleiste = std::function<bool(quintptr)>;
void titelleiste_umleiten(Titelleiste titelleiste);

// The identity the desktop groups the program's windows under. Callable
// before the application object exists.
void kennung_setzen(const QString& kennung);

// Whether the program runs as a package: inside a Flatpak sandbox, which
// always holds the file `merkmal`.
bool im_paket(const QString& merkmal = QStringLiteral("/.flatpak-info"));

}  // namespace zv::platform::gui
