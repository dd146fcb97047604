#include "bench/map_watch.h"

#include <chrono>
#include <cstring>
#include <poll.h>
#include <stdexcept>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

MapWatch::MapWatch()
    : m_display(XOpenDisplay(nullptr)) {
    if (!m_display)
        throw std::runtime_error("cannot open the X display");
    // A window may be gone by the time its name is asked for.
    XSetErrorHandler(IgnoreXError);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
}

MapWatch::~MapWatch() {
    XCloseDisplay(m_display);
}

void MapWatch::Drain() {
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
    }
}

bool MapWatch::WaitForMap(const char* title, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify && Named(event.xmap.window, title))
                return true;
        }
        pollfd ready{ConnectionNumber(m_display), POLLIN, 0};
        poll(&ready, 1, 100);
    }
    return false;
}

bool MapWatch::TrayHostPresent() {
    return XGetSelectionOwner(m_display, XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False)) !=
           None;
}

bool MapWatch::Named(Window window, const char* title) {
    char* name = nullptr;
    const bool match =
        XFetchName(m_display, window, &name) && name && std::strcmp(name, title) == 0;
    if (name)
        XFree(name);
    return match;
}

} // namespace bench
