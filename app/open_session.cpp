// Opening a saved session, at once with the stored login or through the login dialog:
// OpenSession, pm_s_openClick, SessionMenuItemClick (lbx_SessionsDblClick is the list's).

#include "app/main_window.h"

#include "launch/open_decision.h"
#include "platform/protect.h"
#include "platform/secure_wipe.h"
#include "sessions/session_store.h"

namespace app {

void MainWindow::OpenSession(const std::string& name) {
    const std::optional<StoredLogin> stored = ReadStoredLogin(name);
    OpenRequest request;
    request.keyExists = stored.has_value();
    if (stored) {
        request.storedUserName = stored->userName;
        request.storedUserPW = stored->userPW;
    }
    request.autoLogin = m_options.autoLogin;
    request.dialogBusy = m_face.LoginDialogVisible();
    request.previous = {LoadedUserName, LoadedUserPW};
    const OpenDecision decision = DecideOpen(request, platform::UnprotectStored);
    platform::SecureWipe(request.storedUserPW);
    platform::SecureWipe(request.previous.password);

    if (std::holds_alternative<BringDialogForward>(decision)) {
        m_face.RaiseLoginDialog();
        return;
    }
    if (const auto* launch = std::get_if<LaunchNow>(&decision)) {
        // A launch past a busy dialog leaves the dialog's request as it is.
        if (launch->replacesLoaded) {
            OpenedSession = name;
            LoadedUserName = launch->login.user;
        }
        LaunchPutty(name, launch->login.user, launch->login.password, launch->hostMode);
        // The password is not kept once PuTTY has it.
        platform::SecureWipe(LoadedUserPW);
        return;
    }
    const AskForLogin& ask = std::get<AskForLogin>(decision);
    OpenedSession = name;
    LoadedUserName = ask.prefill.user;
    LoadedUserPW = ask.prefill.password;
    m_loginDialog.FormShow(ask.keyUnavailable ? kKeyringUnreachableNotice : "");
}

void MainWindow::pm_s_openClick() {
    if (!SelectedSession.empty())
        OpenSession(SelectedSession);
}

void MainWindow::SessionMenuItemClick(const std::string& name) {
    OpenSession(name);
}

} // namespace app
