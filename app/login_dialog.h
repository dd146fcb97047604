#pragma once

#include "app/face.h"

#include <functional>
#include <optional>
#include <string>

namespace app {

// The dialog's notice when the session's stored password could not be read because the
// desktop's keyring, which holds the key to it, cannot be reached.
inline constexpr const char* kKeyringUnreachableNotice = "Keyring out of reach: type the password.";

// The state of one open request: the session being opened and the values loaded for it.
// The main window's OpenSession sets it; the login dialog asks for that session with it.
struct OpenedLogin {
    std::string OpenedSession;
    std::string LoadedUserName;
    std::string LoadedUserPW;
};

// The login dialog's behaviour (Tfrm_InputUser's handlers): asks for the user name and
// password of the session being opened, prefilled with what was loaded for it, and can
// store what was typed. PuTTY starts only when the dialog closes through "&OPEN". The face
// draws the fields and hands every event here.
class LoginDialog {
public:
    // Starts PuTTY: target, user, password, host mode.
    using Launch =
        std::function<void(const std::string&, const std::string&, const std::string&, bool)>;

    LoginDialog(Face& face, OpenedLogin& request, Launch launch);

    // The dialog was closed through its open button.
    bool LoginConfirmed = false;
    // When the open button was pressed, the session's key did not open.
    bool LoginKeyMissing = false;

    // Shows the dialog for the request: the loaded values, each with its Save box ticked,
    // the focus on the first thing left to do, and `notice` (none when empty).
    void FormShow(const std::string& notice = {});
    // What the fields were last filled with, until the dialog closes.
    const LoginView& Shown() const { return m_shown; }

    // Stores what the ticked Save boxes ask for, in the session's key if it still exists,
    // and closes the dialog. A refused write raises platform::Error before the close: the
    // dialog stays open.
    void btn_OpenClick();
    void btn_CancelClick();
    // A key pressed in the dialog, seen before the field that has the focus (nothing when
    // none has): Esc anywhere closes as "&Cancel" does; Enter moves from the user name to
    // the password, clicks "&OPEN" from the password and clicks a focused button. Returns
    // whether the key is used up, which Enter and Esc always are, so that neither reaches a
    // default or cancel button.
    bool FormKeyDown(std::optional<LoginField> focused, int key);
    // Runs on every close, and when the desktop session ends: starts PuTTY when the dialog
    // was confirmed, then empties both edits and unticks both boxes, and forgets the
    // passwords it held.
    void FormCloseQuery();

private:
    Face& m_face;
    OpenedLogin& m_request;
    Launch m_launch;
    LoginView m_shown;
};

} // namespace app
