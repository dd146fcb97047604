#include "app/menus.h"

namespace app {

namespace {

constexpr MenuItem kTray[] = {
    {"pm_OpenQuorvel", "&Open Quorvel", ItemKind::Command, Command::OpenQuorvel},
    {"pm_New", "&New Session", ItemKind::Command, Command::NewSession},
    {"N1", "-", ItemKind::Separator},
    {"pm_Sessions", "&Sessions", ItemKind::Submenu, Command::None, MenuId::Sessions},
    {"pm_export", "Sessions &export", ItemKind::Command, Command::Export},
    {"pm_Refresh", "&Refresh", ItemKind::Command, Command::Refresh, MenuId::Tray, "F5"},
    {"N2", "-", ItemKind::Separator},
    {"pm_Configuration", "Configuration - not yet", ItemKind::Command},
    {"pm_Options", "Options", ItemKind::Submenu, Command::None, MenuId::Options},
    {"N3", "-", ItemKind::Separator},
    {"pm_About", "About", ItemKind::Command, Command::About},
    {"N6", "-", ItemKind::Separator},
    {"pm_Exit", "&Close", ItemKind::Command, Command::Exit},
};

constexpr MenuItem kOptions[] = {
    {"pm_AutoLogin", "Auto-Login", ItemKind::Check, Command::AutoLogin},
    {"pm_HideOnStartup", "Hide on Startup", ItemKind::Check, Command::HideOnStartup},
    {"N7", "-", ItemKind::Separator},
    {"pm_Protocol", "Default Protocol", ItemKind::Submenu, Command::None, MenuId::Protocol},
};

constexpr MenuItem kProtocol[] = {
    {"pm_p_Raw", "Raw", ItemKind::Radio, Command::ProtocolRaw},
    {"pm_p_Telnet", "Telnet", ItemKind::Radio, Command::ProtocolTelnet},
    {"pm_p_Rlogin", "Rlogin", ItemKind::Radio, Command::ProtocolRlogin},
    {"pm_p_SSH", "SSH", ItemKind::Radio, Command::ProtocolSSH},
};

constexpr MenuItem kSelectSession[] = {
    {"pm_s_open", "Open", ItemKind::Command, Command::SessionOpen},
    {"N4", "-", ItemKind::Separator},
    {"pm_s_copy", "&Copy", ItemKind::Command, Command::SessionCopy},
    {"pm_s_rename", "&Rename", ItemKind::Command, Command::SessionRename},
    {"pm_s_delete", "&Delete", ItemKind::Command, Command::SessionDelete},
    {"N5", "-", ItemKind::Separator},
    {"pm_s_configuration", "Configuration - not yet", ItemKind::Command},
};

} // namespace

std::span<const MenuItem> MenuItems(MenuId menu) {
    switch (menu) {
    case MenuId::Tray:
        return kTray;
    case MenuId::Options:
        return kOptions;
    case MenuId::Protocol:
        return kProtocol;
    case MenuId::SelectSession:
        return kSelectSession;
    case MenuId::Sessions:
        break;
    }
    return {};
}

bool FilledFromSessions(MenuId menu) {
    return menu == MenuId::Sessions;
}

ItemKind SessionItemKind(std::string_view caption) {
    return caption == "-" ? ItemKind::Separator : ItemKind::Command;
}

bool Checked(Command command, const Options& options) {
    switch (command) {
    case Command::AutoLogin:
        return options.autoLogin;
    case Command::HideOnStartup:
        return options.hideOnStartup;
    case Command::ProtocolRaw:
        return options.protocol == Protocol::Raw;
    case Command::ProtocolTelnet:
        return options.protocol == Protocol::Telnet;
    case Command::ProtocolRlogin:
        return options.protocol == Protocol::Rlogin;
    case Command::ProtocolSSH:
        return options.protocol == Protocol::SSH;
    default:
        return false;
    }
}

} // namespace app
