#include "ui/qt/x11.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace ui {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    // An atom stays the same while the server runs, and every show of the window asks for
    // the same few before it is mapped: each costs one round trip per connection.
    static xcb_connection_t* knownFor = nullptr;
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    if (connection != knownFor) {
        known.clear();
        knownFor = connection;
    }
    if (const auto found = known.find(std::string_view(name)); found != known.end())
        return found->second;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (atom != XCB_ATOM_NONE)
        known.emplace(name, atom);
    return atom;
}

} // namespace ui
