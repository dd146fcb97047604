#include "bench/map_watch.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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

template <typename Match> bool MapWatch::WaitFor(double seconds, Match match) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (match(event))
                return true;
        }
        pollfd ready{ConnectionNumber(m_display), POLLIN, 0};
        poll(&ready, 1, 100);
    }
    return false;
}

bool MapWatch::WaitForMap(const char* title, double seconds) {
    return WaitFor(seconds, [&](const XEvent& event) {
        return event.type == MapNotify && Named(event.xmap.window, title);
    });
}

std::optional<Window> MapWatch::WaitForPopup(double seconds) {
    Window popup = None;
    if (!WaitFor(seconds, [&](const XEvent& event) {
            if (event.type != MapNotify || !event.xmap.override_redirect)
                return false;
            popup = event.xmap.window;
            return true;
        }))
        return std::nullopt;
    return popup;
}

bool MapWatch::WaitForUnmap(Window window, double seconds) {
    return WaitFor(seconds, [&](const XEvent& event) {
        return event.type == UnmapNotify && event.xunmap.window == window;
    });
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

// A docked icon is a viewable window of the program's below the tray's, never a child of
// the root itself.
std::optional<Window> MapWatch::FindDocked(Window parent, const std::string& resourceName) {
    Window root = None;
    Window up = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        if (parent != root && XGetClassHint(m_display, children[i], &hint)) {
            XWindowAttributes attributes{};
            if (hint.res_name && resourceName == hint.res_name &&
                XGetWindowAttributes(m_display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!found)
            found = FindDocked(children[i], resourceName);
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<MapWatch::Point> MapWatch::DockedIcon(const std::string& resourceName) {
    const Window root = DefaultRootWindow(m_display);
    const std::optional<Window> icon = FindDocked(root, resourceName);
    XWindowAttributes attributes{};
    if (!icon || !XGetWindowAttributes(m_display, *icon, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(m_display, *icon, root, attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    return Point{x, y};
}

void MapWatch::Press(Point point, unsigned button) {
    XTestFakeMotionEvent(m_display, -1, point.x, point.y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XFlush(m_display);
}

void MapWatch::Release(unsigned button) {
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XFlush(m_display);
}

void MapWatch::KeyDown(unsigned long keysym) {
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), True, CurrentTime);
    XFlush(m_display);
}

void MapWatch::KeyUp(unsigned long keysym) {
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), False, CurrentTime);
    XFlush(m_display);
}

void MapWatch::Tap(unsigned long keysym) {
    KeyDown(keysym);
    KeyUp(keysym);
}

} // namespace bench
