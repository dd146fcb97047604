#include "ui/qt/title_buttons.h"

#include "ui/qt/x11.h"

#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace ui {

namespace {

// The bytes of `window`'s property `name` of `type`; empty when it has none.
std::string Property(xcb_connection_t* connection, xcb_window_t window, const char* name,
                     xcb_atom_t type) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, InternAtom(connection, name), type, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string value;
    if (reply && reply->type == type)
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     std::size_t(xcb_get_property_value_length(reply)));
    free(reply);
    return value;
}

// The name the running window manager gives itself (_NET_SUPPORTING_WM_CHECK).
std::string WindowManagerName(xcb_connection_t* connection) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::string check =
        Property(connection, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t))
        return {};
    xcb_window_t manager;
    memcpy(&manager, check.data(), sizeof manager);
    return Property(connection, manager, "_NET_WM_NAME", InternAtom(connection, "UTF8_STRING"));
}

} // namespace

void DropMinimiseAndMaximise(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return;
    // Qt passes the type on to a native window that exists only, and only as the attribute
    // changes; a window that is closed loses its native window, and shown again gets a new
    // one. So the attribute is changed twice, ending as it should be, for the native window
    // there now; the window manager reads the type when the window is mapped. Set either
    // way, so a window shown again under another window manager follows it.
    window->winId();
    const bool toolbar = WindowManagerName(connection) == "Openbox";
    window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, !toolbar);
    window->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, toolbar);
}

} // namespace ui
