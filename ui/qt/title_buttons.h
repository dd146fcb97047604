#pragma once

class QWidget;

namespace ui {

// Asks the window manager to offer neither minimise nor maximise for `window`, on top of
// what Qt's window flags ask. Openbox takes no notice of the Motif hints that Qt writes
// for that (nor of their close function); it leaves the two buttons off only a toolbar
// window, so there `window` is typed a toolbar first. Elsewhere a toolbar loses its
// resizable border (KWin), so other window managers keep Qt's type. Call it before each
// showing: the type is read when the window is mapped, and a window closed since got a
// new native window. Does nothing where there is no X11.
void DropMinimiseAndMaximise(QWidget* window);

} // namespace ui
