/*
 * Lets one handler see the window manager's close requests before Qt does. The first call of
 * schliess_anfragen_abfangen on X11 creates a native event filter, looks up its two atoms and
 * installs it; later calls just exchange the handler in it. For a matching message the filter
 * finds the QWindow and passes on the handler's answer, where true ends the event's processing.
 */
#include "platform/gui/schliess_anfrage.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zv::platform::gui {

namespace {

xcb_atom_t atom(xcb_connection_t* verbindung, const char* name) {
    const auto anfrage = xcb_intern_atom(verbindung, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> antwort(
        xcb_intern_atom_reply(verbindung, anfrage, nullptr), &std::free);
    return antwort ? antwort->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

class X11Filter : public QAbstractNativeEventFilter {
public:
    SchliessAnfrage ruf;
    xcb_atom_t protokolle = XCB_ATOM_NONE;
    xcb_atom_t loeschen = XCB_ATOM_NONE;

    bool nativeEventFilter(const QByteArray& art, void* nachricht, qintptr*) override {
        // With no handler set the filter stays installed but lets everything through.
        if (!ruf || art != QByteArrayLiteral("xcb_generic_event_t")) return false;
        const auto* ereignis = static_cast<const xcb_generic_event_t*>(nachricht);
        // The top bit marks events sent by another client, as a window manager's are: 161 & 0x7f
        // is 33, XCB_CLIENT_MESSAGE.
        if ((ereignis->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(ereignis);
        if (m->format != 32 || m->type != protokolle || m->data.data32[0] != loeschen) return false;
        for (QWindow* f : QGuiApplication::topLevelWindows())
            if (f->handle() && f->winId() == m->window) return ruf(f);
        return false;
    }
};

// One for the program, installed on its application object and left there.
X11Filter* filter() {
    static X11Filter* f = nullptr;
    if (f) return f;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* verbindung = x11 ? x11->connection() : nullptr;
    // f is still null here, so a later call tries again.
    if (!verbindung) return nullptr;
    f = new X11Filter;
    // Asked once here: the filter runs for every event of the program.
    f->protokolle = atom(verbindung, "WM_PROTOCOLS");
    f->loeschen = atom(verbindung, "WM_DELETE_WINDOW");
    qGuiApp->installNativeEventFilter(f);
    return f;
}

}  // namespace

void schliess_anfragen_abfangen(SchliessAnfrage ruf) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (X11Filter* f = filter()) f->ruf = std::move(ruf);
}

}  // namespace zv::platform::gui
