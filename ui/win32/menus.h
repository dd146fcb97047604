#pragma once

#include "app/menus.h"
#include "app/session_groups.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace ui {

// The tray icon's menu and the session list's context menu, made from the behaviour's
// table (app::MenuItems()). A chosen item's id is CommandOf() its command, or, in the
// "&Sessions" submenu and its groups, SessionIndexOf() its entry.
class Menus {
public:
    Menus();
    ~Menus();
    Menus(const Menus&) = delete;
    Menus& operator=(const Menus&) = delete;

    HMENU Tray() const { return m_tray; }
    HMENU SelectSession() const { return m_selectSession; }

    // The entries the "&Sessions" submenu shows, nested by `groups`; both stay alive and
    // unchanged until the next call. Its items are made when it is opened (Opening()):
    // most users never open it, and ten thousand menu items cost the program's start as
    // much as its window. Nested, each group's submenu gets its items as it first opens.
    void ShowSessions(const std::vector<app::SessionEntry>& entries,
                      const app::SessionGroups& groups);
    // For WM_INITMENUPOPUP: brings `menu` up to its entries if it is filled from the list.
    void Opening(HMENU menu);
    // Draws the check marks of the check and radio items.
    void ShowOptions(const app::Options& options);

    // What the item with `id` does.
    static std::optional<app::Command> CommandOf(UINT id);
    // The index of the entry of a "&Sessions" item.
    std::optional<std::size_t> SessionIndexOf(UINT id) const;

private:
    HMENU Make(app::MenuId id);
    // Gives `menu` the items of `group`, or of the "&Sessions" submenu itself.
    void FillLevel(HMENU menu, const app::SessionGroup* group);

    // The check and radio items, by their menu and id.
    std::vector<std::pair<HMENU, UINT>> m_checkItems;
    HMENU m_sessions = nullptr;
    HMENU m_tray;
    HMENU m_selectSession;
    const std::vector<app::SessionEntry>* m_entries = nullptr;
    bool m_sessionsBehind = false;
    // Nested in groups: an item's id is given as it is made, standing for the entry at its
    // offset here, and the group submenus not yet opened keep the entries each will show.
    const app::SessionGroups* m_groups = nullptr;
    std::vector<std::size_t> m_itemEntries;
    app::UnopenedGroups m_unopened;
};

// Opens `menu` at the screen point `at` for `owner`, which gets the menu's notifications
// (WM_INITMENUPOPUP), and waits until it closes: the id of the item chosen, or 0.
UINT PopUpMenu(HMENU menu, HWND owner, POINT at);

} // namespace ui
