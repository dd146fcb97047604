#pragma once

namespace ui {

// Whether no tray can take the program's icon as it starts, so that the window has to be
// shown for the program to be reachable at all ("Hide on Startup" notwithstanding). A tray
// that comes later takes the icon by itself, and the window then stays as the user left it.
bool ShowBecauseNoTray();

} // namespace ui
