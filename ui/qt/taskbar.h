#pragma once

class QWidget;

namespace ui {

// Keeps `window` out of the taskbar. Call it before the window is shown (from its
// show handler): X11 window managers read the request when the window is mapped, and
// Qt carries it over to every later mapping. Does nothing where there is no X11.
void HideTaskbarButton(QWidget* window);

} // namespace ui
