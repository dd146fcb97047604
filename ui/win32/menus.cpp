#include "ui/win32/menus.h"

#include "ui/win32/resource_ids.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

constexpr std::pair<UINT, app::Protocol> kProtocolItems[] = {{IDM_P_RAW, app::Protocol::Raw},
                                                             {IDM_P_TELNET, app::Protocol::Telnet},
                                                             {IDM_P_RLOGIN, app::Protocol::Rlogin},
                                                             {IDM_P_SSH, app::Protocol::SSH}};

// A menu item's id reaches its window in 16 bits.
constexpr std::size_t kMaxSessionItems = 0x10000 - IDM_SESSION_FIRST;

void AddItem(HMENU menu, UINT id, const char* caption) {
    AppendMenuA(menu, MF_STRING, id, caption);
}

void AddSeparator(HMENU menu) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
}

void AddSubmenu(HMENU menu, HMENU submenu, const char* caption) {
    AppendMenuA(menu, MF_STRING | MF_POPUP, UINT_PTR(submenu), caption);
}

void AddRadioItem(HMENU menu, UINT id, const char* caption) {
    AddItem(menu, id, caption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    SetMenuItemInfoA(menu, id, FALSE, &info);
}

void Check(HMENU menu, UINT id, bool checked) {
    CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

Menus::Menus()
    : m_tray(CreatePopupMenu())
    , m_sessions(CreatePopupMenu())
    , m_options(CreatePopupMenu())
    , m_protocol(CreatePopupMenu())
    , m_selectSession(CreatePopupMenu()) {
    AddItem(m_tray, IDM_OPENQUORVEL, "&Open Quorvel");
    AddItem(m_tray, IDM_NEW, "&New Session");
    AddSeparator(m_tray); // N1
    AddSubmenu(m_tray, m_sessions, "&Sessions");
    AddItem(m_tray, IDM_EXPORT, "Sessions &export");
    // Shows the shortcut beside the caption; the key itself goes to FormKeyDown.
    AddItem(m_tray, IDM_REFRESH, "&Refresh\tF5");
    AddSeparator(m_tray); // N2
    AddItem(m_tray, IDM_CONFIGURATION, "Configuration - not yet");
    AddSubmenu(m_tray, m_options, "Options");
    AddSeparator(m_tray); // N3
    AddItem(m_tray, IDM_ABOUT, "About");
    AddSeparator(m_tray); // N6
    AddItem(m_tray, IDM_EXIT, "&Close");

    AddItem(m_options, IDM_AUTOLOGIN, "Auto-Login");
    AddItem(m_options, IDM_HIDEONSTARTUP, "Hide on Startup");
    AddSeparator(m_options); // N7
    AddSubmenu(m_options, m_protocol, "Default Protocol");
    AddRadioItem(m_protocol, IDM_P_RAW, "Raw");
    AddRadioItem(m_protocol, IDM_P_TELNET, "Telnet");
    AddRadioItem(m_protocol, IDM_P_RLOGIN, "Rlogin");
    AddRadioItem(m_protocol, IDM_P_SSH, "SSH");

    AddItem(m_selectSession, IDM_S_OPEN, "Open");
    AddSeparator(m_selectSession); // N4
    AddItem(m_selectSession, IDM_S_COPY, "&Copy");
    AddItem(m_selectSession, IDM_S_RENAME, "&Rename");
    AddItem(m_selectSession, IDM_S_DELETE, "&Delete");
    AddSeparator(m_selectSession); // N5
    AddItem(m_selectSession, IDM_S_CONFIGURATION, "Configuration - not yet");
}

Menus::~Menus() {
    // A menu takes its submenus along.
    DestroyMenu(m_tray);
    DestroyMenu(m_selectSession);
}

void Menus::ShowSessions(const std::vector<app::SessionEntry>& entries) {
    while (GetMenuItemCount(m_sessions) > 0)
        DeleteMenu(m_sessions, 0, MF_BYPOSITION);
    const std::size_t count = std::min(entries.size(), kMaxSessionItems);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = entries[i].displayName;
        const UINT id = UINT(IDM_SESSION_FIRST + i);
        if (name == "-")
            AppendMenuA(m_sessions, MF_SEPARATOR, id, nullptr);
        else
            AppendMenuA(m_sessions, MF_STRING, id, name.c_str());
    }
}

void Menus::ShowOptions(bool autoLogin, bool hideOnStartup, app::Protocol protocol) {
    Check(m_options, IDM_AUTOLOGIN, autoLogin);
    Check(m_options, IDM_HIDEONSTARTUP, hideOnStartup);
    for (const auto& [id, item] : kProtocolItems)
        Check(m_protocol, id, item == protocol);
}

std::optional<app::Protocol> Menus::ProtocolOf(UINT id) {
    for (const auto& [itemId, protocol] : kProtocolItems)
        if (itemId == id)
            return protocol;
    return std::nullopt;
}

std::optional<std::size_t> Menus::SessionIndexOf(UINT id) {
    if (id < IDM_SESSION_FIRST || id - IDM_SESSION_FIRST >= kMaxSessionItems)
        return std::nullopt;
    return std::size_t(id - IDM_SESSION_FIRST);
}

UINT PopUpMenu(HMENU menu, HWND owner, POINT at) {
    return UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0,
                               owner, nullptr));
}

} // namespace ui
