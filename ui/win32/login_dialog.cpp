#include "ui/win32/login_dialog.h"

#include "app/design.h"
#include "app/login_dialog.h"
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
    Layout();
}

Tfrm_InputUser::~Tfrm_InputUser() {
    DestroyWindow(m_dialog);
}

bool Tfrm_InputUser::Visible() const {
    return IsWindowVisible(m_dialog) != FALSE;
}

namespace {

constexpr std::pair<app::LoginControl, int> kControls[] = {
    {app::LoginControl::GroupBox, IDC_GB_USERNAME},  {app::LoginControl::Label1, IDC_LABEL1},
    {app::LoginControl::UserName, IDC_EDT_USERNAME}, {app::LoginControl::SaveName, IDC_CB_SAVENAME},
    {app::LoginControl::Label2, IDC_LABEL2},         {app::LoginControl::UserPW, IDC_EDT_USERPW},
    {app::LoginControl::SavePW, IDC_CB_SAVEPW},      {app::LoginControl::Open, IDC_BTN_OPEN},
    {app::LoginControl::Cancel, IDC_BTN_CANCEL},     {app::LoginControl::Notice, IDC_LBL_NOTICE}};

// The fields and their controls, in tab order.
constexpr std::pair<app::LoginField, int> kFields[] = {
    {app::LoginField::UserName, IDC_EDT_USERNAME}, {app::LoginField::SaveName, IDC_CB_SAVENAME},
    {app::LoginField::UserPW, IDC_EDT_USERPW},     {app::LoginField::SavePW, IDC_CB_SAVEPW},
    {app::LoginField::Open, IDC_BTN_OPEN},         {app::LoginField::Cancel, IDC_BTN_CANCEL}};

} // namespace

void Tfrm_InputUser::Layout() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    SetWindowTextA(m_dialog, app::kLoginCaption);
    RECT frame{0, 0, scale(app::kLoginWidth), scale(app::kLoginHeight)};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrA(m_dialog, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrA(m_dialog, GWL_EXSTYLE)));
    SetWindowPos(m_dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The group box's controls are placed in its coordinates, and it is a sibling here.
    app::Rect group{};
    for (const app::DesignedControl& design : app::LoginControls()) {
        app::Rect rect = design.rect;
        if (design.control == app::LoginControl::GroupBox)
            group = rect;
        else if (app::InGroupBox(design.control))
            rect = {group.left + rect.left, group.top + rect.top, rect.width, rect.height};
        for (const auto& [control, id] : kControls) {
            if (control != design.control)
                continue;
            MoveWindow(Item(id), scale(rect.left), scale(rect.top), scale(rect.width),
                       scale(rect.height), FALSE);
            if (*design.caption)
                SetWindowTextA(Item(id), design.caption);
        }
    }
}

void Tfrm_InputUser::Present(const app::LoginView& view) {
    Fill(view);
    // Modal towards the main window only, so the tray menu and the hot key stay live.
    if (IsWindowVisible(m_mainWindow) && IsWindowEnabled(m_mainWindow)) {
        EnableWindow(m_mainWindow, FALSE);
        m_disabledMainWindow = true;
    }
    ShowWindow(m_dialog, SW_SHOW);
    Raise();
    Focus(view.focus);
}

void Tfrm_InputUser::Fill(const app::LoginView& view) {
    SetWindowTextA(Item(IDC_EDT_USERNAME), view.userName.c_str());
    CheckDlgButton(m_dialog, IDC_CB_SAVENAME, view.saveName ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(Item(IDC_EDT_USERPW), view.userPW.c_str());
    CheckDlgButton(m_dialog, IDC_CB_SAVEPW, view.savePW ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(Item(IDC_LBL_NOTICE), view.notice.c_str());
    ShowWindow(Item(IDC_LBL_NOTICE), view.notice.empty() ? SW_HIDE : SW_SHOWNA);
}

void Tfrm_InputUser::Raise() {
    BringWindowToTop(m_dialog);
    SetForegroundWindow(m_dialog);
}

void Tfrm_InputUser::Focus(app::LoginField field) {
    for (const auto& [each, id] : kFields)
        if (each == field)
            SendMessageA(m_dialog, WM_NEXTDLGCTL, WPARAM(Item(id)), TRUE);
}

std::optional<app::LoginField> Tfrm_InputUser::FieldOf(HWND window) const {
    for (const auto& [field, id] : kFields)
        if (window && window == Item(id))
            return field;
    return std::nullopt;
}

app::LoginInput Tfrm_InputUser::Input() const {
    return {ui::WindowText(Item(IDC_EDT_USERNAME)), ui::WindowText(Item(IDC_EDT_USERPW)),
            IsDlgButtonChecked(m_dialog, IDC_CB_SAVENAME) == BST_CHECKED,
            IsDlgButtonChecked(m_dialog, IDC_CB_SAVEPW) == BST_CHECKED};
}

void Tfrm_InputUser::Close() {
    if (!Visible())
        return;
    // The main window comes back first, so that it takes the activation the dialog leaves.
    if (std::exchange(m_disabledMainWindow, false))
        EnableWindow(m_mainWindow, TRUE);
    ShowWindow(m_dialog, SW_HIDE);
    m_behaviour.FormCloseQuery();
}

bool Tfrm_InputUser::PreTranslate(MSG& message) {
    if (message.hwnd != m_dialog && !IsChild(m_dialog, message.hwnd))
        return false;
    if (message.message == WM_KEYDOWN) {
        bool used = false;
        // The dialog sees every key before the focused control does.
        ui::Guarded(
            [&] { used = m_behaviour.FormKeyDown(FieldOf(GetFocus()), int(message.wParam)); });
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
            m_behaviour.btn_OpenClick();
            return TRUE;
        case IDC_BTN_CANCEL:
            m_behaviour.btn_CancelClick();
            return TRUE;
        case IDCANCEL:
            // Esc that reached the dialog manager.
            m_behaviour.FormKeyDown(std::nullopt, app::kKeyEscape);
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
