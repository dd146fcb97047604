#include "app/keys.h"

namespace app {

namespace {

constexpr unsigned kAnyModifier = kModAlt | kModControl | kModShift | kModWin;

// F5 and Esc are the window's own, so they act in the list and the box too and reach the
// control afterwards. F10 alone is the key that opens a window's menu bar on both
// platforms; the window has none, and the tray menu's commands (New Session, the export,
// the options, About) are otherwise out of the keyboard's reach. Alt alone would do the
// same on Windows, but on a Linux desktop the window manager and input methods take it.
constexpr KeyBinding kBindings[] = {
    {KeyPlace::Window, kKeyF5, 0, KeyAction::Refresh, false, false},
    {KeyPlace::Window, kKeyEscape, 0, KeyAction::Hide, false, false},
    {KeyPlace::Window, kKeyF10, 0, KeyAction::TrayMenu, true, true, kAnyModifier},
    {KeyPlace::List, kKeyEnter, 0, KeyAction::Open, true, false},
    {KeyPlace::List, kKeyBackspace, 0, KeyAction::FilterBack, true, false},
    {KeyPlace::List, kKeyDelete, 0, KeyAction::Delete, true, false},
    {KeyPlace::List, kKeyF2, 0, KeyAction::Rename, true, false},
    {KeyPlace::List, kKeyApps, 0, KeyAction::SessionMenu, true, false},
    {KeyPlace::List, kKeyF10, kModShift, KeyAction::SessionMenu, true, false},
    {KeyPlace::QuickConnect, kKeyEnter, 0, KeyAction::QuickConnect, false, true},
};

// Neither button is the dialog's default or cancel button: Enter and Esc do only this.
constexpr LoginKeyBinding kLoginBindings[] = {
    {kKeyEscape, std::nullopt, LoginKeyAction::Cancel},
    {kKeyEnter, LoginField::UserName, LoginKeyAction::FocusUserPW},
    {kKeyEnter, LoginField::UserPW, LoginKeyAction::Open},
    {kKeyEnter, LoginField::Open, LoginKeyAction::Open},
    {kKeyEnter, LoginField::Cancel, LoginKeyAction::Cancel},
    {kKeyEnter, std::nullopt, LoginKeyAction::Nothing},
};

} // namespace

std::span<const KeyBinding> KeyBindings() {
    return kBindings;
}

std::span<const LoginKeyBinding> LoginKeyBindings() {
    return kLoginBindings;
}

} // namespace app
