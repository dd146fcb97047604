// Opening a saved session: at once with the stored login, or through the login dialog.

#include "ui/qt/login_dialog.h"
#include "ui/qt/main_window.h"

#include "platform/protect.h"
#include "sessions/session_store.h"

#include <QAction>
#include <QListWidget>

namespace {

// A "UserPW" holding plain text is the password itself. A protected one that cannot be
// turned back counts as no stored password, so the dialog asks; the stored form is
// never handed on as if it were the password.
std::string PasswordFromStored(const std::string& stored) {
    if (!platform::IsProtected(stored))
        return stored;
    return platform::Unprotect(stored).value_or(std::string());
}

} // namespace

void Tfrm_Main::OpenSession(const std::string& name) {
    const std::optional<StoredLogin> stored = ReadStoredLogin(name);
    const bool autoLogin = pm_AutoLogin->isChecked();

    // While the dialog serves one request, another one never changes that request's
    // session or values: it starts at once when it can, or brings the dialog forward.
    if (frm_InputUser->isVisible()) {
        if (autoLogin && stored && !stored->userName.empty()) {
            const std::string password = PasswordFromStored(stored->userPW);
            if (!password.empty()) {
                LaunchPutty(name, stored->userName, password, false);
                return;
            }
        }
        frm_InputUser->raise();
        frm_InputUser->activateWindow();
        return;
    }

    OpenedSession = name;
    const bool keyMissing = !stored;
    if (stored) {
        LoadedUserName = stored->userName;
        LoadedUserPW = PasswordFromStored(stored->userPW);
    }
    if (autoLogin && !LoadedUserName.empty() && !LoadedUserPW.empty()) {
        LaunchPutty(name, LoadedUserName, LoadedUserPW, keyMissing);
        return;
    }
    // Modal towards the main window only, so the tray menu and the hot key stay live.
    if (isVisible()) {
        setEnabled(false);
        connect(
            frm_InputUser, &QDialog::finished, this, [this] { setEnabled(true); },
            Qt::SingleShotConnection);
    }
    frm_InputUser->show();
    frm_InputUser->raise();
    frm_InputUser->activateWindow();
}

void Tfrm_Main::pm_s_openClick() {
    if (!SelectedSession.empty())
        OpenSession(SelectedSession);
}

void Tfrm_Main::lbx_SessionsDblClick() {
    pm_s_openClick();
}

void Tfrm_Main::lbx_SessionsKeyPress(int key) {
    if (key == 13)
        lbx_SessionsDblClick();
}

void Tfrm_Main::SessionMenuItemClick(QAction* item) {
    OpenSession(item->data().toByteArray().toStdString());
}
