#include "ui/win32/login_dialog.h"

#include "app/login_dialog.h"
#include "platform/secure_wipe.h"
#include "ui/win32/error_handler.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

#include <stdexcept>
#include <string>
#include <utility>

Tfrm_InputUser::Tfrm_InputUser(app::LoginDialog& behaviour, HWND mainWindow, HWND owner)
    : m_behaviour(behaviour)
    , m_mainWindow(mainWindow) {
    m_dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LOGIN), owner,
                                  DialogProc, LPARAM(this));
    if (!m_dialog)
        throw std::runtime_error("the login dialog cannot be created");
}

Tfrm_InputUser::~Tfrm_InputUser() {
    DestroyWindow(m_dialog);
}

bool Tfrm_InputUser::Visible() const {
    return IsWindowVisible(m_dialog) != FALSE;
}

void Tfrm_InputUser::Present(const app::LoginView& view) {
    SetWindowTextA(Item(IDC_EDT_USERNAME), view.userName.c_str());
    CheckDlgButton(m_dialog, IDC_CB_SAVENAME, view.saveName ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(Item(IDC_EDT_USERPW), view.userPW.c_str());
    CheckDlgButton(m_dialog, IDC_CB_SAVEPW, view.savePW ? BST_CHECKED : BST_UNCHECKED);
    // Modal towards the main window only, so the tray menu and the hot key stay live.
    if (IsWindowVisible(m_mainWindow) && IsWindowEnabled(m_mainWindow)) {
        EnableWindow(m_mainWindow, FALSE);
        m_disabledMainWindow = true;
    }
    ShowWindow(m_dialog, SW_SHOW);
    Raise();
    switch (view.focus) {
    case app::LoginView::Focus::UserName:
        Focus(IDC_EDT_USERNAME);
        break;
    case app::LoginView::Focus::UserPW:
        Focus(IDC_EDT_USERPW);
        break;
    case app::LoginView::Focus::Open:
        Focus(IDC_BTN_OPEN);
        break;
    }
}

void Tfrm_InputUser::Raise() {
    BringWindowToTop(m_dialog);
    SetForegroundWindow(m_dialog);
}

void Tfrm_InputUser::Focus(int id) {
    SendMessageA(m_dialog, WM_NEXTDLGCTL, WPARAM(Item(id)), TRUE);
}

app::LoginInput Tfrm_InputUser::Input() const {
    return {ui::WindowText(Item(IDC_EDT_USERNAME)), ui::WindowText(Item(IDC_EDT_USERPW)),
            IsDlgButtonChecked(m_dialog, IDC_CB_SAVENAME) == BST_CHECKED,
            IsDlgButtonChecked(m_dialog, IDC_CB_SAVEPW) == BST_CHECKED};
}

void Tfrm_InputUser::btn_OpenClick() {
    app::LoginInput input = Input();
    // A refused write raises before Close(): the dialog stays open.
    struct Wipe {
        std::string& secret;
        ~Wipe() { platform::SecureWipe(secret); }
    } wipe{input.userPW};
    m_behaviour.btn_OpenClick(input);
    Close();
}

void Tfrm_InputUser::btn_CancelClick() {
    m_behaviour.btn_CancelClick();
    Close();
}

void Tfrm_InputUser::FormKeyDown(int key) {
    if (m_behaviour.FormKeyDown(key))
        Close();
}

void Tfrm_InputUser::Close() {
    if (!Visible())
        return;
    // The main window comes back first, so that it takes the activation the dialog leaves.
    if (std::exchange(m_disabledMainWindow, false))
        EnableWindow(m_mainWindow, TRUE);
    ShowWindow(m_dialog, SW_HIDE);
    FormCloseQuery();
}

void Tfrm_InputUser::FormCloseQuery() {
    app::LoginInput input = Input();
    // The edits are emptied even when starting PuTTY fails.
    struct Empty {
        HWND dialog;
        ~Empty() {
            SetDlgItemTextA(dialog, IDC_EDT_USERNAME, "");
            SetDlgItemTextA(dialog, IDC_EDT_USERPW, "");
            CheckDlgButton(dialog, IDC_CB_SAVENAME, BST_UNCHECKED);
            CheckDlgButton(dialog, IDC_CB_SAVEPW, BST_UNCHECKED);
        }
    } empty{m_dialog};
    m_behaviour.FormCloseQuery(input);
}

bool Tfrm_InputUser::PreTranslate(MSG& message) {
    if (message.hwnd != m_dialog && !IsChild(m_dialog, message.hwnd))
        return false;
    if (message.message == WM_KEYDOWN) {
        const auto key = int(message.wParam);
        bool used = false;
        ui::Guarded([&] {
            // The dialog sees every key before the focused control does.
            FormKeyDown(key);
            if (key == VK_ESCAPE) {
                used = true;
            } else if (key == VK_RETURN) {
                // Neither button is a default button: Enter moves on from the user
                // name, opens from the password and clicks a focused button.
                used = true;
                HWND focus = GetFocus();
                if (focus == Item(IDC_EDT_USERNAME))
                    Focus(IDC_EDT_USERPW);
                else if (focus == Item(IDC_EDT_USERPW))
                    btn_OpenClick();
                else if (focus == Item(IDC_BTN_OPEN))
                    btn_OpenClick();
                else if (focus == Item(IDC_BTN_CANCEL))
                    btn_CancelClick();
            }
        });
        if (used)
            return true;
    }
    // Tab and the buttons' accelerators.
    return IsDialogMessageA(m_dialog, &message) != FALSE;
}

INT_PTR CALLBACK Tfrm_InputUser::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<Tfrm_InputUser*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!self)
        return FALSE;
    INT_PTR result = FALSE;
    ui::Guarded([&] { result = self->Handle(message, wParam); });
    return result;
}

INT_PTR Tfrm_InputUser::Handle(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        switch (LOWORD(wParam)) {
        case IDC_BTN_OPEN:
            btn_OpenClick();
            return TRUE;
        case IDC_BTN_CANCEL:
            btn_CancelClick();
            return TRUE;
        case IDCANCEL:
            // Esc that reached the dialog manager.
            FormKeyDown(app::kKeyEscape);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // The title bar's close box: nothing is confirmed, nothing starts.
        Close();
        return TRUE;
    }
    return FALSE;
}
