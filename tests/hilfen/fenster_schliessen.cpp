// Asks an X window to close the way a window manager does when the close
// button of its title bar is clicked: a WM_PROTOCOLS message carrying
// WM_DELETE_WINDOW. Refuses a window that does not take that message (a
// window manager would kill its client instead).
// Usage: fenster_schliessen WINDOW   (the id as xdotool prints it)

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
}

bool nimmt_an(xcb_connection_t* c, xcb_window_t fenster, xcb_atom_t protokolle, xcb_atom_t loeschen) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, fenster, protokolle, XCB_ATOM_ATOM, 0, 64), nullptr);
    bool ja = false;
    if (r && r->format == 32) {
        const auto* werte = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) ja = ja || werte[i] == loeschen;
    }
    std::free(r);
    return ja;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fenster_schliessen WINDOW\n", stderr);
        return 2;
    }
    const auto fenster = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("no X display\n", stderr);
        return 1;
    }
    const xcb_atom_t protokolle = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t loeschen = atom(c, "WM_DELETE_WINDOW");
    if (!nimmt_an(c, fenster, protokolle, loeschen)) {
        std::fprintf(stderr, "window %s does not take WM_DELETE_WINDOW\n", argv[1]);
        xcb_disconnect(c);
        return 1;
    }
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = fenster;
    e.type = protokolle;
    e.data.data32[0] = loeschen;
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* fehler =
        xcb_request_check(c, xcb_send_event_checked(c, 0, fenster, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e)));
    const int rc = fehler ? 1 : 0;
    if (fehler) std::fprintf(stderr, "X error %d\n", fehler->error_code);
    std::free(fehler);
    xcb_disconnect(c);
    return rc;
}
