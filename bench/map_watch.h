#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace bench {

// The benchmarks' own client of the X server: it watches the root window for top-level
// windows being mapped and unmapped, and stands in for the user's mouse and keyboard
// through XTest.
class MapWatch {
public:
    MapWatch();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Forgets every event so far.
    void Drain();
    // Waits until a window named `title` is mapped; false after `seconds`.
    bool WaitForMap(const char* title, double seconds);
    // Waits until an override-redirect window (a menu) is mapped and returns it.
    std::optional<Window> WaitForPopup(double seconds);
    bool WaitForUnmap(Window window, double seconds);
    bool TrayHostPresent();

    // The root coordinates of the middle of the tray icon docked by the program whose
    // resource name (its executable's file name) is `resourceName`.
    struct Point {
        int x;
        int y;
    };
    std::optional<Point> DockedIcon(const std::string& resourceName);

    // Moves the pointer to `point` and presses the button; releasing it is left to
    // Release(), so the press can be timed alone.
    void Press(Point point, unsigned button);
    void Release(unsigned button);
    // Keys by keysym; a chord is KeyDown(modifier), Tap(key), KeyUp(modifier).
    void KeyDown(unsigned long keysym);
    void KeyUp(unsigned long keysym);
    void Tap(unsigned long keysym);

private:
    template <typename Match> bool WaitFor(double seconds, Match match);
    bool Named(Window window, const char* title);
    std::optional<Window> FindDocked(Window parent, const std::string& resourceName);

    Display* m_display;
};

} // namespace bench
