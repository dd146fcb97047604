#pragma once

#include <optional>
#include <span>

namespace app {

// Key codes the handlers look at, as the window system numbers them on Windows; each face
// maps its own keys onto these.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyApps = 93;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF5 = 116;
inline constexpr int kKeyF10 = 121;

// Modifiers, in the same numbering as for hot keys.
inline constexpr unsigned kModAlt = 0x1;
inline constexpr unsigned kModControl = 0x2;
inline constexpr unsigned kModShift = 0x4;
inline constexpr unsigned kModWin = 0x8;

// Where a key is pressed in the main window.
enum class KeyPlace {
    Window,       // any control, or the window itself
    List,         // the session list
    QuickConnect, // the quick-connect box
};

// What a key does (MainWindow::KeyDown()).
enum class KeyAction {
    Refresh,      // RefreshSessions
    Hide,         // hides the window
    Open,         // opens the selected session, as a double-click does
    FilterBack,   // takes the last character back from the typed filter
    Delete,       // "&Delete" of the session context menu
    Rename,       // "&Rename"
    SessionMenu,  // opens the session context menu at the selected entry, if any
    QuickConnect, // starts PuTTY for the quick-connect box's text
};

struct KeyBinding {
    // Window: wherever the focus is in the window, seen before the focused control.
    KeyPlace place;
    int key;
    // The modifiers that must be held; others are not looked at.
    unsigned modifiers;
    KeyAction action;
    // The focused control does not see the key afterwards.
    bool usedUp;
    // A key held down does it once, not again with each repeat.
    bool firstPressOnly;
};

// The main window's keys, in the order they are tried; every binding that fits a key acts.
std::span<const KeyBinding> KeyBindings();

// The login dialog's fields, in their tab order.
enum class LoginField { UserName, SaveName, UserPW, SavePW, Open, Cancel };

enum class LoginKeyAction {
    Nothing,     // used up all the same: no default or cancel button sees it
    Cancel,      // "&Cancel"
    FocusUserPW, // on to the password box
    Open,        // "&OPEN"
};

struct LoginKeyBinding {
    int key;
    // The field that has the focus; nothing fits any field, or none.
    std::optional<LoginField> field;
    LoginKeyAction action;
};

// The login dialog's keys, seen before the focused field; the first binding that fits acts
// and uses the key up.
std::span<const LoginKeyBinding> LoginKeyBindings();

} // namespace app
