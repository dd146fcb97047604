#include "ui/win32/hot_key.h"

namespace ui {

// The identifier is a global atom (0xC000..0xFFFF), the range the system keeps for
// identifiers that must not collide with another module's.
bool RegisterShowHotKey(HWND window, std::uint32_t id, unsigned modifiers, unsigned virtualKey) {
    return RegisterHotKey(window, int(id), modifiers, virtualKey) != 0;
}

void UnregisterShowHotKey(HWND window, std::uint32_t id) {
    UnregisterHotKey(window, int(id));
}

} // namespace ui
