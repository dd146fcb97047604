#pragma once

#include "app/face.h"

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace ui {

// The tray icon's menu and the session list's context menu, with their captions; the
// item ids are in resource_ids.h.
class Menus {
public:
    Menus();
    ~Menus();
    Menus(const Menus&) = delete;
    Menus& operator=(const Menus&) = delete;

    HMENU Tray() const { return m_tray; }
    HMENU SelectSession() const { return m_selectSession; }

    // Replaces the "&Sessions" submenu's items by one per entry, in order, each captioned
    // with the entry's name unchanged (a "&" marks an accelerator, a lone "-" draws a
    // separator line); the entry at index i has the id IDM_SESSION_FIRST + i.
    void ShowSessions(const std::vector<app::SessionEntry>& entries);
    // Draws the check marks of the options and the protocol's radio item.
    void ShowOptions(bool autoLogin, bool hideOnStartup, app::Protocol protocol);

    // The protocol of a "Default Protocol" item.
    static std::optional<app::Protocol> ProtocolOf(UINT id);
    // The index of the entry of a "&Sessions" item.
    static std::optional<std::size_t> SessionIndexOf(UINT id);

private:
    HMENU m_tray;
    HMENU m_sessions;
    HMENU m_options;
    HMENU m_protocol;
    HMENU m_selectSession;
};

// Opens `menu` at the screen point `at` for `owner` and waits until it closes: the id of
// the item chosen, or 0.
UINT PopUpMenu(HMENU menu, HWND owner, POINT at);

} // namespace ui
