#pragma once

#include <cstdint>
#include <windows.h>

// The show hot key: while registered, the key combination reaches `window` from anywhere
// on the desktop as WM_HOTKEY, whose wParam is `id`. The modifiers and the key are the
// system's own numbers, which the behaviour's (app/face.h) are.
namespace ui {

// False, with nothing reported, when another program (or an earlier copy) holds the
// combination.
bool RegisterShowHotKey(HWND window, std::uint32_t id, unsigned modifiers, unsigned virtualKey);
void UnregisterShowHotKey(HWND window, std::uint32_t id);

} // namespace ui
