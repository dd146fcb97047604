#include "ui/win32/login_dialog.h"

#include "app/design.h"
#include "app/login_dialog.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/error_handler.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

#include <algorithm>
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
    // Its style carries a minimise box, which a tool window does not draw: under Wine, a
    // window manager that minimises the dialog (openbox offers it on every window) is
    // heeded only for a window with one, and a dialog minimised unseen would keep the
    // main window disabled with no way back. The system menu does not offer it either.
    HMENU systemMenu = GetSystemMenu(m_dialog, FALSE);
    for (const UINT command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_SIZE})
        DeleteMenu(systemMenu, command, MF_BYCOMMAND);
    ui::FollowDpiChangesItself(m_dialog);
    m_dpi = ui::WindowDpi(m_dialog);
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

// The width of a check box's box and the gap after it, at 96 dots per inch.
constexpr int kCheckBoxGlyph = 19;

// The fields and their controls, in tab order.
constexpr std::pair<app::LoginField, int> kFields[] = {
    {app::LoginField::UserName, IDC_EDT_USERNAME}, {app::LoginField::SaveName, IDC_CB_SAVENAME},
    {app::LoginField::UserPW, IDC_EDT_USERPW},     {app::LoginField::SavePW, IDC_CB_SAVEPW},
    {app::LoginField::Open, IDC_BTN_OPEN},         {app::LoginField::Cancel, IDC_BTN_CANCEL}};

} // namespace

void Tfrm_InputUser::Layout() {
    const auto scale = [this](int pixels) { return ui::Scaled(pixels, m_dpi); };
    SetWindowTextA(m_dialog, app::kLoginCaption);
    const RECT frame = ui::FrameAround({0, 0, scale(app::kLoginWidth), scale(app::kLoginHeight)},
                                       DWORD(GetWindowLongPtrA(m_dialog, GWL_STYLE)),
                                       DWORD(GetWindowLongPtrA(m_dialog, GWL_EXSTYLE)), m_dpi);
    SetWindowPos(m_dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto font = std::make_unique<ui::ScaledFont>(ui::kControlFace, ui::kFontHeight, m_dpi);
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
            // A caption wider in this font than designed widens its label or box, as a
            // label sized to its text would, so that none is cut.
            int width = scale(rect.width);
            if (*design.caption && design.control != app::LoginControl::GroupBox) {
                const bool box = design.control == app::LoginControl::SaveName ||
                                 design.control == app::LoginControl::SavePW;
                width = std::max(width, font->TextWidth(design.caption) +
                                            (box ? scale(kCheckBoxGlyph) : 0));
            }
            MoveWindow(Item(id), scale(rect.left), scale(rect.top), width,
                       std::max(scale(rect.height), font->LineHeight()), FALSE);
            SendMessageA(Item(id), WM_SETFONT, WPARAM(font->Handle()), FALSE);
            if (*design.caption)
                SetWindowTextA(Item(id), design.caption);
        }
    }
    // The controls hold the new font before the old one goes.
    m_font = std::move(font);
    InvalidateRect(m_dialog, nullptr, TRUE);
}

void Tfrm_InputUser::Present(const app::LoginView& view) {
    Fill(view);
    m_returnTo = ui::AskingWindow();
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
    ui::BringToFront(m_dialog);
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
    const bool active = GetActiveWindow() == m_dialog;
    // The main window comes back first, so that it can take the activation the dialog leaves.
    if (std::exchange(m_disabledMainWindow, false))
        EnableWindow(m_mainWindow, TRUE);
    ShowWindow(m_dialog, SW_HIDE);
    // The dialog's owner is the hidden application window, so the system would give the
    // activation to whatever window lies below, another program's as likely as ours: it
    // goes back where it was when the dialog opened, or else to the main window.
    HWND back = std::exchange(m_returnTo, nullptr);
    if (back == m_dialog || !ui::CanTakeFocus(back))
        back = ui::CanTakeFocus(m_mainWindow) ? m_mainWindow : nullptr;
    if (active && back)
        SetForegroundWindow(back);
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
    ui::Guarded([&] { result = self->Handle(message, wParam, lParam); });
    return result;
}

INT_PTR Tfrm_InputUser::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DPICHANGED: {
        // Moved onto a monitor of another resolution: laid out anew at the system's
        // suggested place.
        m_dpi = LOWORD(wParam);
        Layout();
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_dialog, nullptr, suggested.left, suggested.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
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
