// Opening a saved session: at once with the stored login, or through the login dialog.

#include "app/main_window.h"

#include "platform/protect.h"
#include "sessions/session_store.h"

namespace app {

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

void MainWindow::OpenSession(const std::string& name) {
    const std::optional<StoredLogin> stored = ReadStoredLogin(name);

    // While the dialog serves one request, another one never changes that request's
    // session or values: it starts at once when it can, or brings the dialog forward.
    if (m_face.LoginDialogVisible()) {
        if (m_autoLogin && stored && !stored->userName.empty()) {
            const std::string password = PasswordFromStored(stored->userPW);
            if (!password.empty()) {
                LaunchPutty(name, stored->userName, password, false);
                return;
            }
        }
        m_face.RaiseLoginDialog();
        return;
    }

    OpenedSession = name;
    const bool keyMissing = !stored;
    if (stored) {
        LoadedUserName = stored->userName;
        LoadedUserPW = PasswordFromStored(stored->userPW);
    }
    if (m_autoLogin && !LoadedUserName.empty() && !LoadedUserPW.empty()) {
        LaunchPutty(name, LoadedUserName, LoadedUserPW, keyMissing);
        return;
    }
    m_face.ShowLoginDialog(m_loginDialog.FormShow());
}

void MainWindow::pm_s_openClick() {
    if (!SelectedSession.empty())
        OpenSession(SelectedSession);
}

void MainWindow::SessionMenuItemClick(const std::string& name) {
    OpenSession(name);
}

} // namespace app
