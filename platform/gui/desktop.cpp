/*
 * Hands files, folders, web pages and mail links to the desktop and marks windows as dark on X11.
 * The opening functions turn their argument into a QUrl or check the one they got, then meet in
 * oeffnen, which asks the replacement if one is set and QDesktopServices otherwise. The dark title
 * bar has a replacement of its own, kept the same way in a function-local static where an empty
 * std::function means the real desktop.
 */
#include "platform/gui/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zv::platform::gui {

namespace {

Oeffner& oeffner() {
    static Oeffner o;
    return o;
}

Titelleiste& titelleiste() {
    static Titelleiste t;
    return t;
}

bool oeffnen(const QUrl& url) {
    if (oeffner()) return oeffner()(url);
    return QDesktopServices::openUrl(url);
}

// Creates the atom if the server does not know it yet (second argument 0) and waits for the reply.
// The reply is allocated with malloc, hence std::free; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* verbindung, const char* name) {
    const auto anfrage = xcb_intern_atom(verbindung, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> antwort(
        xcb_intern_atom_reply(verbindung, anfrage, nullptr), &std::free);
    return antwort ? antwort->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool x11_dunkel(quintptr fenster) {
    auto* app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* verbindung = x11 ? x11->connection() : nullptr;
    if (!verbindung || fenster == 0) return false;
    const xcb_atom_t variante = atom(verbindung, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom(verbindung, "UTF8_STRING");
    if (variante == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return false;
    static const char DUNKEL[] = "dark";
    // Format 8 means the length counts bytes: sizeof(DUNKEL) is 5 with the closing zero, so 4 are
    // sent.
    xcb_change_property(verbindung, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(fenster), variante, utf8, 8,
                        sizeof(DUNKEL) - 1, DUNKEL);
    // The request only sits in xcb's output buffer until it is flushed.
    xcb_flush(verbindung);
    return true;
}

}  // namespace

// fromLocalFile escapes characters such as "#" and "%" in a name, which plain URL parsing would
// take for a fragment or an escape.
bool datei_oeffnen(const QString& pfad) { return oeffnen(QUrl::fromLocalFile(pfad)); }

bool ordner_oeffnen(const QString& pfad) { return oeffnen(QUrl::fromLocalFile(pfad)); }

bool url_oeffnen(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return false;
    return oeffnen(url);
}

// No host is asked for here: in "mailto:a@b" the address is the path.
bool mail_oeffnen(const QUrl& link) {
    if (!link.isValid() || link.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) return false;
    return oeffnen(link);
}

void oeffner_umleiten(Oeffner o) { oeffner() = std::move(o); }

bool titelleiste_dunkel(quintptr fenster) {
    if (titelleiste()) return titelleiste()(fenster);
    return x11_dunkel(fenster);
}

void titelleiste_umleiten(Titelleiste t) { titelleiste() = std::move(t); }

void kennung_setzen(const QString& kennung) { QGuiApplication::setDesktopFileName(kennung); }

bool im_paket(const QString& merkmal) { return QFileInfo::exists(merkmal); }

}  // namespace zv::platform::gui
