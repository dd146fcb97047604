#include "ui/win32/menus.h"

#include "ui/win32/resource_ids.h"

#include <algorithm>

namespace ui {

namespace {

// A menu item's id reaches its window in 16 bits.
constexpr std::size_t kMaxSessionItems = 0x10000 - IDM_SESSION_FIRST;

UINT IdOf(app::Command command) {
    // The items that do nothing all have 0, which is also what a closed menu gives.
    return command == app::Command::None ? 0 : UINT(IDM_COMMAND_FIRST + int(command));
}

std::string Caption(const app::MenuItem& item) {
    std::string caption = item.caption;
    // The shortcut shows beside the caption; the key itself is the window's.
    if (item.shortcut)
        caption = caption + '\t' + item.shortcut;
    return caption;
}

} // namespace

Menus::Menus()
    : m_tray(Make(app::MenuId::Tray))
    , m_selectSession(Make(app::MenuId::SelectSession)) {}

Menus::~Menus() {
    // A menu takes its submenus along.
    DestroyMenu(m_tray);
    DestroyMenu(m_selectSession);
}

HMENU Menus::Make(app::MenuId id) {
    HMENU menu = CreatePopupMenu();
    if (app::FilledFromSessions(id))
        m_sessions = menu;
    for (const app::MenuItem& item : app::MenuItems(id)) {
        const std::string caption = Caption(item);
        const UINT itemId = IdOf(item.command);
        switch (item.kind) {
        case app::ItemKind::Separator:
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            break;
        case app::ItemKind::Submenu:
            AppendMenuA(menu, MF_STRING | MF_POPUP, UINT_PTR(Make(item.submenu)), caption.c_str());
            break;
        case app::ItemKind::Command:
            AppendMenuA(menu, MF_STRING, itemId, caption.c_str());
            break;
        case app::ItemKind::Check:
        case app::ItemKind::Radio: {
            AppendMenuA(menu, MF_STRING, itemId, caption.c_str());
            m_checkItems.emplace_back(menu, itemId);
            if (item.kind == app::ItemKind::Check)
                break;
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_STRING | MFT_RADIOCHECK;
            SetMenuItemInfoA(menu, itemId, FALSE, &info);
            break;
        }
        }
    }
    return menu;
}

void Menus::ShowSessions(const std::vector<app::SessionEntry>& entries,
                         const app::SessionGroups& groups) {
    m_entries = &entries;
    m_groups = &groups;
    m_sessionsBehind = true;
}

void Menus::Opening(HMENU menu) {
    if (menu != m_sessions) {
        if (const std::optional<app::SessionGroup> group = m_unopened.Open(menu))
            FillLevel(menu, &*group);
        return;
    }
    // The ids of the groups' items run out after some 45,000 items made: the groups
    // opened so far are made anew once half of them are taken.
    if (m_groups && m_groups->Nested() && m_itemEntries.size() > kMaxSessionItems / 2)
        m_sessionsBehind = true;
    if (!m_sessionsBehind || !m_entries)
        return;
    m_sessionsBehind = false;
    // A group's submenu goes with its item.
    while (GetMenuItemCount(m_sessions) > 0)
        DeleteMenu(m_sessions, 0, MF_BYPOSITION);
    m_unopened.Clear();
    m_itemEntries.clear();
    if (m_groups->Nested()) {
        FillLevel(m_sessions, nullptr);
        return;
    }
    const std::size_t count = std::min(m_entries->size(), kMaxSessionItems);
    for (std::size_t i = 0; i < count; ++i) {
        const app::SessionEntry& entry = (*m_entries)[i];
        const UINT id = UINT(IDM_SESSION_FIRST + i);
        if (app::SessionItemKind(entry.displayName) == app::ItemKind::Separator)
            AppendMenuA(m_sessions, MF_SEPARATOR, id, nullptr);
        else
            AppendMenuA(m_sessions, MF_STRING, id, entry.displayName.c_str());
    }
}

void Menus::FillLevel(HMENU menu, const app::SessionGroup* group) {
    app::SessionLevel level = m_groups->Level(*m_entries, group);
    for (app::SessionGroup& each : level.groups) {
        HMENU submenu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING | MF_POPUP, UINT_PTR(submenu),
                    std::string(each.caption).c_str());
        m_unopened.Add(submenu, std::move(each));
    }
    for (const app::SessionItem& each : level.items) {
        if (each.kind == app::ItemKind::Separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        if (m_itemEntries.size() == kMaxSessionItems)
            break;
        const UINT id = UINT(IDM_SESSION_FIRST + m_itemEntries.size());
        m_itemEntries.push_back(each.entry);
        AppendMenuA(menu, MF_STRING, id, std::string(each.caption).c_str());
    }
}

void Menus::ShowOptions(const app::Options& options) {
    for (const auto& [menu, id] : m_checkItems) {
        const bool checked = app::Checked(*CommandOf(id), options);
        CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

std::optional<app::Command> Menus::CommandOf(UINT id) {
    if (id <= IDM_COMMAND_FIRST || id > IDM_COMMAND_FIRST + int(app::Command::SessionDelete))
        return std::nullopt;
    return app::Command(int(id - IDM_COMMAND_FIRST));
}

std::optional<std::size_t> Menus::SessionIndexOf(UINT id) const {
    if (id < IDM_SESSION_FIRST || id - IDM_SESSION_FIRST >= kMaxSessionItems)
        return std::nullopt;
    const std::size_t offset = id - IDM_SESSION_FIRST;
    if (!m_groups || !m_groups->Nested())
        return offset;
    if (offset >= m_itemEntries.size())
        return std::nullopt;
    return m_itemEntries[offset];
}

UINT PopUpMenu(HMENU menu, HWND owner, POINT at) {
    return UINT(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
}

} // namespace ui
