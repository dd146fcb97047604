#pragma once

#include <X11/Xlib.h>

namespace bench {

// Watches the root window of $DISPLAY for top-level windows being mapped; it sees the
// programs' own windows as long as no window manager reparents them.
class MapWatch {
public:
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Forgets the windows mapped so far.
    void Drain();
    // Waits until a window named `title` is mapped; false after `seconds`.
    bool WaitForMap(const char* title, double seconds);
    bool TrayHostPresent();

private:
    bool Named(Window window, const char* title);

    Display* m_display;
};

} // namespace bench
