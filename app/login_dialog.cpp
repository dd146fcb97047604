#include "app/login_dialog.h"

#include "app/main_window.h"
#include "platform/protect.h"
#include "platform/secure_wipe.h"
#include "sessions/session_store.h"

namespace app {

LoginDialog::LoginDialog(MainWindow& mainWindow)
    : m_mainWindow(mainWindow) {}

LoginView LoginDialog::FormShow() {
    LoginConfirmed = false;
    LoginView view;
    if (!m_mainWindow.LoadedUserName.empty()) {
        view.userName = m_mainWindow.LoadedUserName;
        view.saveName = true;
        view.focus = LoginView::Focus::UserPW;
    }
    if (!m_mainWindow.LoadedUserPW.empty()) {
        view.userPW = m_mainWindow.LoadedUserPW;
        view.savePW = true;
        view.focus = LoginView::Focus::Open;
    }
    return view;
}

void LoginDialog::btn_OpenClick(const LoginInput& input) {
    std::vector<SessionValue> values;
    if (input.saveName)
        values.push_back({"UserName", input.userName});
    if (input.savePW)
        values.push_back({"UserPW", platform::Protect(input.userPW)});
    LoginKeyMissing = !WriteSessionValues(m_mainWindow.OpenedSession, values);
    LoginConfirmed = true;
}

void LoginDialog::btn_CancelClick() {
    LoginConfirmed = false;
}

bool LoginDialog::FormKeyDown(int key) {
    if (key != kKeyEscape)
        return false;
    btn_CancelClick();
    return true;
}

void LoginDialog::FormCloseQuery(LoginInput& input) {
    if (LoginConfirmed) {
        LoginConfirmed = false;
        m_mainWindow.LaunchPutty(m_mainWindow.OpenedSession, input.userName, input.userPW,
                                 LoginKeyMissing);
    }
    platform::SecureWipe(input.userPW);
    platform::SecureWipe(m_mainWindow.LoadedUserPW);
}

} // namespace app
