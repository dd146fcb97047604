#include "app/login_dialog.h"

#include "platform/protect.h"
#include "platform/secure_wipe.h"
#include "sessions/session_store.h"

namespace app {

LoginDialog::LoginDialog(Face& face, OpenedLogin& request, Launch launch)
    : m_face(face)
    , m_request(request)
    , m_launch(std::move(launch)) {}

void LoginDialog::FormShow(const std::string& notice) {
    LoginConfirmed = false;
    LoginView view;
    view.notice = notice;
    if (!m_request.LoadedUserName.empty()) {
        view.userName = m_request.LoadedUserName;
        view.saveName = true;
        view.focus = LoginField::UserPW;
    }
    if (!m_request.LoadedUserPW.empty()) {
        view.userPW = m_request.LoadedUserPW;
        view.savePW = true;
        view.focus = LoginField::Open;
    }
    m_shown = view;
    m_face.ShowLoginDialog(view);
}

void LoginDialog::btn_OpenClick() {
    const LoginInput input = m_face.LoginFields();
    std::vector<SessionValue> values;
    if (input.saveName)
        values.push_back({"UserName", input.userName});
    if (input.savePW)
        values.push_back({"UserPW", platform::Protect(input.userPW)});
    LoginKeyMissing = !WriteSessionValues(m_request.OpenedSession, values);
    LoginConfirmed = true;
    m_face.CloseLoginDialog();
}

void LoginDialog::btn_CancelClick() {
    LoginConfirmed = false;
    m_face.CloseLoginDialog();
}

bool LoginDialog::FormKeyDown(std::optional<LoginField> focused, int key) {
    for (const LoginKeyBinding& binding : LoginKeyBindings()) {
        if (binding.key != key || (binding.field && binding.field != focused))
            continue;
        switch (binding.action) {
        case LoginKeyAction::Nothing:
            break;
        case LoginKeyAction::Cancel:
            btn_CancelClick();
            break;
        case LoginKeyAction::FocusUserPW:
            m_face.FocusLoginField(LoginField::UserPW);
            break;
        case LoginKeyAction::Open:
            btn_OpenClick();
            break;
        }
        return true;
    }
    return false;
}

void LoginDialog::FormCloseQuery() {
    const LoginInput input = m_face.LoginFields();
    // The fields are emptied even when starting PuTTY fails.
    struct Empty {
        LoginDialog& dialog;
        ~Empty() {
            platform::SecureWipe(dialog.m_shown.userPW);
            dialog.m_shown = {};
            dialog.m_face.SetLoginFields({});
            platform::SecureWipe(dialog.m_request.LoadedUserPW);
        }
    } empty{*this};
    if (LoginConfirmed) {
        LoginConfirmed = false;
        m_launch(m_request.OpenedSession, input.userName, input.userPW, LoginKeyMissing);
    }
}

} // namespace app
