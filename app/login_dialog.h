#pragma once

#include "app/face.h"

namespace app {

class MainWindow;

// The login dialog's behaviour: asks for the user name and password of the session being
// opened (MainWindow::OpenedSession), prefilled with what was read for it, and can store
// what was typed. PuTTY starts only when the dialog closes through "&OPEN".
class LoginDialog {
public:
    explicit LoginDialog(MainWindow& mainWindow);

    // The dialog was closed through its open button.
    bool LoginConfirmed = false;
    // When the open button was pressed, the session's key did not open.
    bool LoginKeyMissing = false;

    // What the dialog shows as it opens: the loaded values, each with its Save box ticked,
    // and the focus on the first thing left to do.
    LoginView FormShow();
    // Stores what the ticked Save boxes ask for, in the session's key if it still exists.
    // The face then closes the dialog. A refused write raises platform::Error, and the
    // dialog stays open.
    void btn_OpenClick(const LoginInput& input);
    // The face then closes the dialog.
    void btn_CancelClick();
    // Returns whether the key closes the dialog (Esc).
    bool FormKeyDown(int key);
    // Runs on every close: starts PuTTY when the dialog was confirmed. The face then
    // empties both edits and unticks both boxes. The password in `input` is wiped.
    void FormCloseQuery(LoginInput& input);

private:
    MainWindow& m_mainWindow;
};

} // namespace app
