#include "support/tray_host.h"

#include "support/spawn.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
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

TrayHost::TrayHost() {
    m_pid = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                   "100", "--height", "24"},
                  {.quiet = true});
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool ready = false;
    while (!(ready = TraySelectionOwned(connection)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    xcb_disconnect(connection);
    if (!ready) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("trayer did not take the tray selection");
    }
}

TrayHost::~TrayHost() {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testing_support
