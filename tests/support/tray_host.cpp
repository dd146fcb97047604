#include "support/tray_host.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <xcb/xcb.h>

namespace testing_support {

namespace {

bool TraySelectionOwned(xcb_connection_t* connection) {
    const char* name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}

} // namespace

TrayHost::TrayHost()
    : m_trayer(Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                      "--width", "100", "--height", "24"},
                     {.quiet = true})) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ready = WaitUntil([connection] { return TraySelectionOwned(connection); });
    xcb_disconnect(connection);
    if (!ready)
        throw std::runtime_error("trayer did not take the tray selection");
}

} // namespace testing_support
