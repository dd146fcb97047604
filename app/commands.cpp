// The keys and the menu items, each dispatched to its handler from the tables of keys.h
// and menus.h: KeyDown (FormKeyDown, lbx_SessionsKeyDown, lbx_SessionsKeyPress and
// cb_FastOpenKeyDown as one table) and MenuClick.

#include "app/main_window.h"

#include "platform/charset.h"

namespace app {

bool MainWindow::KeyDown(KeyPlace place, int key, unsigned modifiers, bool repeated) {
    bool usedUp = false;
    for (const KeyBinding& binding : KeyBindings()) {
        if (binding.key != key || (binding.place != KeyPlace::Window && binding.place != place) ||
            (modifiers & binding.modifiers) != binding.modifiers)
            continue;
        usedUp = usedUp || binding.usedUp;
        if (!(binding.firstPressOnly && repeated))
            Act(binding.action);
    }
    return usedUp;
}

void MainWindow::Act(KeyAction action) {
    switch (action) {
    case KeyAction::Refresh:
        RefreshSessions();
        break;
    case KeyAction::Hide:
        m_face.HideWindow();
        break;
    case KeyAction::Open:
        lbx_SessionsDblClick();
        break;
    case KeyAction::FilterBack:
        if (!Filter().empty())
            ApplyFilter(platform::WithoutLastCharacter(Filter()), false);
        break;
    case KeyAction::Delete:
        pm_s_deleteClick();
        break;
    case KeyAction::Rename:
        pm_s_renameClick();
        break;
    case KeyAction::SessionMenu:
        if (!SelectedSession.empty())
            m_face.PopUpSessionMenu(PopUpAt::Selection);
        break;
    case KeyAction::QuickConnect:
        cb_FastOpenClick(m_face.FastOpenText());
        break;
    }
}

void MainWindow::MenuClick(Command command) {
    switch (command) {
    case Command::None:
        break;
    case Command::OpenQuorvel:
        pm_OpenQuorvelClick();
        break;
    case Command::NewSession:
        pm_NewClick();
        break;
    case Command::Export:
        pm_exportClick();
        break;
    case Command::Refresh:
        pm_RefreshClick();
        break;
    case Command::AutoLogin:
        pm_AutoLoginClick();
        break;
    case Command::HideOnStartup:
        pm_HideOnStartupClick();
        break;
    case Command::ProtocolRaw:
        pm_ProtocolClick(Protocol::Raw);
        break;
    case Command::ProtocolTelnet:
        pm_ProtocolClick(Protocol::Telnet);
        break;
    case Command::ProtocolRlogin:
        pm_ProtocolClick(Protocol::Rlogin);
        break;
    case Command::ProtocolSSH:
        pm_ProtocolClick(Protocol::SSH);
        break;
    case Command::About:
        pm_AboutClick();
        break;
    case Command::Exit:
        pm_ExitClick();
        break;
    case Command::SessionOpen:
        pm_s_openClick();
        break;
    case Command::SessionCopy:
        pm_s_copyClick();
        break;
    case Command::SessionRename:
        pm_s_renameClick();
        break;
    case Command::SessionDelete:
        pm_s_deleteClick();
        break;
    }
}

} // namespace app
