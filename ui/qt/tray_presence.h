#pragma once

namespace ui {

// Whether a tray can take the program's icon as it starts; without one the window is the
// only way into the program. A tray that comes later takes the icon by itself.
bool TrayAvailable();

} // namespace ui
