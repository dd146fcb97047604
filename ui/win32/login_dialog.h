#pragma once

#include "app/face.h"
#include "ui/win32/dpi.h"

#include <memory>
#include <optional>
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
    // Fills the fields with `view`, and shows the dialog at the front with the focus where
    // it says.
    void Present(const app::LoginView& view);
    // Fills the fields with `view`.
    void Fill(const app::LoginView& view);
    // What the fields hold.
    app::LoginInput Input() const;
    void Focus(app::LoginField field);
    // Brings the dialog to the front, restored if it was minimised.
    void Raise();
    // Hides the dialog, which runs the behaviour's close handler. The activation goes back
    // to the program's window that had it when the dialog opened.
    void Close();

    // Called by the message loop for every message before it is dispatched: the dialog
    // sees its keys before its controls do. Returns whether the message was used up.
    bool PreTranslate(MSG& message);

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    // Sizes the dialog, places the controls and sets their texts and font as the design has
    // them, at the resolution m_dpi.
    void Layout();
    // The field that `window` is; nothing for any other window.
    std::optional<app::LoginField> FieldOf(HWND window) const;

    app::LoginDialog& m_behaviour;
    HWND m_mainWindow;
    HWND m_dialog = nullptr;
    // The resolution of the monitor the dialog is on, and its font at it.
    unsigned m_dpi = ui::kDesignDpi;
    std::unique_ptr<ui::ScaledFont> m_font;
    // The window that had the activation when the dialog opened.
    HWND m_returnTo = nullptr;
    bool m_disabledMainWindow = false;
};
