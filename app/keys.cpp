#include "app/keys.h"

namespace app {

namespace {

// F5 and Esc are the window's own, so they act in the list and the box too and reach the
// control afterwards. F10 without Shift is left alone: the system enters its menu mode.
constexpr KeyBinding kBindings[] = {
    {KeyPlace::Window, kKeyF5, 0, KeyAction::Refresh, false, false},
    {KeyPlace::Window, kKeyEscape, 0, KeyAction::Hide, false, false},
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
