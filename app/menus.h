#pragma once

#include <span>
#include <string_view>

namespace app {

// The default protocol's radio group; None when the checked item was clicked again.
enum class Protocol { None, Raw, Telnet, Rlogin, SSH };

// The program's menus: the tray icon's menu and its submenus, and the session list's
// context menu.
enum class MenuId { Tray, Sessions, Options, Protocol, SelectSession };

enum class ItemKind { Command, Check, Radio, Separator, Submenu };

// What choosing an item does: the main window's handler it runs (MainWindow::MenuClick()).
enum class Command {
    None, // an item that does nothing ("Configuration - not yet")
    OpenQuorvel,
    NewSession,
    Export,
    Refresh,
    AutoLogin,
    HideOnStartup,
    ProtocolRaw,
    ProtocolTelnet,
    ProtocolRlogin,
    ProtocolSSH,
    About,
    Exit,
    SessionOpen,
    SessionCopy,
    SessionRename,
    SessionDelete,
};

// One item of a menu as the face shows it.
struct MenuItem {
    // The design's name of the item (pm_OpenQuorvel, N1): what a face names it by.
    const char* name;
    // Given to the menu unchanged: an "&" marks the next letter as the accelerator.
    const char* caption;
    ItemKind kind;
    Command command = Command::None;
    // A submenu's menu.
    MenuId submenu = MenuId::Tray;
    // Shown beside the caption only; the key itself is the window's (MainWindow::KeyDown()).
    const char* shortcut = nullptr;
};

// The items of `menu`, in order. Radio items next to each other form one group, of which
// at most one is checked. A submenu whose items are the session list's entries has none
// here (FilledFromSessions()).
std::span<const MenuItem> MenuItems(MenuId menu);

// Whether `menu` is filled from the session list, one item per entry in the list's order,
// each captioned with the entry's name unchanged (SessionItemKind()). A face makes its
// items when it is first opened, and keeps them up with the list from then on: most users
// never open it, and a menu item costs far more than a list entry.
bool FilledFromSessions(MenuId menu);

// How the "&Sessions" submenu shows an entry captioned `caption` (its name, or in a group
// what remains of it, SessionGroups): an item that opens the session
// (MainWindow::SessionMenuItemClick()), or, for a caption that is a single "-", a
// separator line, as every menu of the original platform draws such a caption.
ItemKind SessionItemKind(std::string_view caption);

// The options that check items: "Auto-Login", "Hide on Startup", "Default Protocol".
struct Options {
    bool autoLogin = false;
    bool hideOnStartup = false;
    Protocol protocol = Protocol::SSH;
};

// Whether the check or radio item of `command` shows its mark with `options`.
bool Checked(Command command, const Options& options);

} // namespace app
