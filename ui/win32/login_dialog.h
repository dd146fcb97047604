#pragma once

#include "app/face.h"

#include <windows.h>

namespace app {
class LoginDialog;
}

// The login dialog's window, made once from its resource template and reused. It is
// modeless towards the rest of the program: while it is open the main window is
// disabled (if it is showing), and the tray, its menu and the hot key stay live. Every
// event goes to the behaviour (app::LoginDialog), which decides.
class Tfrm_InputUser {
public:
    // Raises std::runtime_error when the window cannot be made. `mainWindow` is the
    // window it keeps disabled while open; `owner` the window it stays above.
    Tfrm_InputUser(app::LoginDialog& behaviour, HWND mainWindow, HWND owner);
    ~Tfrm_InputUser();
    Tfrm_InputUser(const Tfrm_InputUser&) = delete;
    Tfrm_InputUser& operator=(const Tfrm_InputUser&) = delete;

    HWND Handle() const { return m_dialog; }
    bool Visible() const;
    // Shows the dialog with what the behaviour asked for, at the front.
    void Present(const app::LoginView& view);
    void Raise();

    // Called by the message loop for every message before it is dispatched: the dialog
    // sees its keys before its controls do. Returns whether the message was used up.
    bool PreTranslate(MSG& message);

    // Runs on every close, and when the desktop session ends: starts PuTTY if the dialog
    // was confirmed, then empties the edits and unticks the boxes.
    void FormCloseQuery();

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam);
    app::LoginInput Input() const;
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    void Focus(int id);
    void btn_OpenClick();
    void btn_CancelClick();
    void FormKeyDown(int key);
    void Close();

    app::LoginDialog& m_behaviour;
    HWND m_mainWindow;
    HWND m_dialog = nullptr;
    bool m_disabledMainWindow = false;
};
