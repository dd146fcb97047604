#include "ui/win32/main_window.h"

#include "app/design.h"
#include "app/running_copy.h"
#include "ui/win32/completion.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/error_handler.h"
#include "ui/win32/hot_key.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <windowsx.h>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
// Posted when the quick-connect box's list closes: handled after the notifications that
// report a pick, whichever order the system sends them in.
constexpr UINT kListClosedMessage = WM_APP + 2;
// Carries a task handed over by RunOnUiThread().
constexpr UINT kRunTaskMessage = WM_APP + 3;
// Adds the tray icon once the message loop runs, after the window's first paint: the
// shell's tray costs Wine tens of milliseconds, and a copy that gives way needs no icon.
constexpr UINT kAddTrayIconMessage = WM_APP + 4;

// What this face adds to the design's layout, in pixels at 96 dots per inch.
constexpr int kBevel = 2; // pnl_main's lowered bevels
constexpr int kDropDownHeight = 200;

// The modifiers held, numbered as for hot keys.
unsigned HeldModifiers() {
    unsigned modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= app::kModShift;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= app::kModControl;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= app::kModAlt;
    return modifiers;
}

// Whether `control` is shown in its window, whether or not the window itself is.
bool Shown(HWND control) {
    return (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The main window of this thread, for the message filter hook, which carries no data.
thread_local Tfrm_Main* t_filtering = nullptr;

Tfrm_Main* Self(HWND window) {
    return reinterpret_cast<Tfrm_Main*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon,
                         HICON smallIcon) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(std::string("cannot register the window class ") + name);
}

HICON LoadAppIcon(HINSTANCE instance, int metricX, int metricY) {
    return HICON(LoadImageA(instance, MAKEINTRESOURCEA(IDI_QUORVEL), IMAGE_ICON,
                            GetSystemMetrics(metricX), GetSystemMetrics(metricY), 0));
}

} // namespace

Tfrm_Main::Tfrm_Main(HINSTANCE instance, app::MainWindow::Launcher launcher)
    : m_instance(instance)
    , m_core(*this, std::move(launcher)) {
    m_icon = LoadAppIcon(instance, SM_CXICON, SM_CYICON);
    m_smallIcon = LoadAppIcon(instance, SM_CXSMICON, SM_CYSMICON);
    RegisterWindowClass(instance, ui::PriorInstance::kApplicationClass, ApplicationProc, m_icon,
                        m_smallIcon);
    RegisterWindowClass(instance, kWindowClass, WindowProc, m_icon, m_smallIcon);

    // The application window: never shown; it carries the title a later copy looks for.
    m_application = CreateWindowExA(0, ui::PriorInstance::kApplicationClass, app::kApplicationTitle,
                                    WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!m_application)
        throw std::runtime_error("cannot create the application window (is DISPLAY set?)");
    SetWindowLongPtrA(m_application, GWLP_USERDATA, LONG_PTR(this));
    m_priorInstance = std::make_unique<ui::PriorInstance>(m_application);

    // Sizeable, with a caption but no buttons on it (without WS_SYSMENU the minimise box
    // draws nothing; it lets a window manager under Wine minimise the window in a way the
    // program sees, so that a later copy can restore it). A tool window owned by the hidden
    // application window has no taskbar button.
    const app::WindowGeometry& g = app::kMainWindowDesign;
    m_window =
        CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, app::kApplicationTitle,
                        WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN, g.left,
                        g.top, g.width, g.height, m_application, nullptr, instance, nullptr);
    if (!m_window)
        throw std::runtime_error("cannot create the main window (is DISPLAY set?)");
    SetWindowLongPtrA(m_window, GWLP_USERDATA, LONG_PTR(this));
    m_tasks = std::make_unique<ui::PostedTasks>(m_window, kRunTaskMessage);

    // The design's place and size, at the resolution of the monitor the window is on; the
    // window was made at the design's own. The controls are made in their places, and each
    // move of one costs Wine a round trip to its server.
    m_dpi = ui::WindowDpi(m_window);
    if (m_dpi != ui::kDesignDpi)
        SetWindowPos(m_window, nullptr, ui::Scaled(g.left, m_dpi), ui::Scaled(g.top, m_dpi),
                     ui::Scaled(g.width, m_dpi), ui::Scaled(g.height, m_dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    const ControlPlaces places = Places();
    sbtn_mini =
        CreateControl("BUTTON", app::kMiniCaption, BS_PUSHBUTTON, 0, IDC_SBTN_MINI, places.mini);
    cb_FastOpen =
        CreateControl("COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
                      IDC_CB_FASTOPEN, places.fastOpen);
    lbx_Sessions = CreateControl(
        "LISTBOX", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
        WS_EX_CLIENTEDGE, IDC_LBX_SESSIONS, places.list);
    // Shown only while there is a filter; "&" in one is a character typed, not a mnemonic.
    lbl_Filter = CreateControl("STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, IDC_LBL_FILTER,
                               places.filter, 0);
    m_laidOutFor = places.client;
    SetWindowTextA(cb_FastOpen, app::kFastOpenText);

    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    if (GetComboBoxInfo(cb_FastOpen, &combo))
        m_fastOpenEdit = combo.hwndItem;
    Subclass(sbtn_mini, m_buttonProc);
    Subclass(lbx_Sessions, m_listProc);
    if (m_fastOpenEdit)
        Subclass(m_fastOpenEdit, m_editProc);
    m_lastFocus = cb_FastOpen;
    ApplyDpi(m_dpi);

    t_filtering = this;
    m_messageFilter =
        SetWindowsHookExA(WH_MSGFILTER, MessageFilterProc, nullptr, GetCurrentThreadId());

    TrayIcon = std::make_unique<ui::TrayIcon>(m_window, kTrayMessage, m_smallIcon);
    TrayIcon->SetHint(app::kApplicationTitle);
    PostMessageA(m_window, kAddTrayIconMessage, 0, 0);
}

Tfrm_Main::~Tfrm_Main() {
    if (m_messageFilter)
        UnhookWindowsHookEx(m_messageFilter);
    t_filtering = nullptr;
    m_tasks->Close();
    m_loginDialog.reset();
    TrayIcon.reset();
    DestroyWindow(m_window);
    DestroyWindow(m_application);
    if (m_icon)
        DestroyIcon(m_icon);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
}

HWND Tfrm_Main::CreateControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle,
                              int id, const RECT& place, DWORD visible) {
    HWND control =
        CreateWindowExA(exStyle, windowClass, text, WS_CHILD | visible | style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, m_window,
                        HMENU(INT_PTR(id)), m_instance, nullptr);
    if (!control)
        throw std::runtime_error(std::string("cannot create the main window's ") + windowClass);
    return control;
}

void Tfrm_Main::Subclass(HWND control, WNDPROC& original) {
    SetWindowLongPtrA(control, GWLP_USERDATA, LONG_PTR(this));
    original = WNDPROC(SetWindowLongPtrA(control, GWLP_WNDPROC, LONG_PTR(ControlProc)));
}

bool Tfrm_Main::PreTranslate(MSG& message) {
    if (m_loginDialog && m_loginDialog->PreTranslate(message))
        return true;
    // With Alt held only F10 comes as a system key; the rest belong to the system.
    const bool keyDown = message.message == WM_KEYDOWN ||
                         (message.message == WM_SYSKEYDOWN && message.wParam == VK_F10);
    if (!keyDown || (message.hwnd != m_window && !IsChild(m_window, message.hwnd)))
        return false;
    const auto key = int(message.wParam);
    bool used = false;
    ui::Guarded([&] {
        if (key == VK_TAB) {
            // Two controls take the focus: Tab goes to the other one.
            SetFocus(GetFocus() == lbx_Sessions ? cb_FastOpen : lbx_Sessions);
            used = true;
            return;
        }
        // The quick-connect box's open list has the keys to itself, as a drop-down list
        // does: Enter picks an entry and Esc closes only the list.
        if (message.hwnd == m_fastOpenEdit && SendMessageA(cb_FastOpen, CB_GETDROPPEDSTATE, 0, 0))
            return;
        app::KeyPlace place = app::KeyPlace::Window;
        if (message.hwnd == lbx_Sessions)
            place = app::KeyPlace::List;
        else if (message.hwnd == m_fastOpenEdit)
            place = app::KeyPlace::QuickConnect;
        used = m_core.KeyDown(place, key, HeldModifiers(), (message.lParam & (1 << 30)) != 0);
    });
    return used;
}

LRESULT CALLBACK Tfrm_Main::MessageFilterProc(int code, WPARAM wParam, LPARAM lParam) {
    // The export's wait offers its messages with MSGF_USER: the windows see their keys
    // first there too, as in the message loop. The system's modal loops (boxes, prompts,
    // menus) keep theirs.
    if (code == MSGF_USER && t_filtering &&
        t_filtering->PreTranslate(*reinterpret_cast<MSG*>(lParam)))
        return TRUE;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK Tfrm_Main::ApplicationProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    Tfrm_Main* self = Self(window);
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    bool handled = false;
    ui::Guarded([&] {
        switch (message) {
        case WM_CLOSE:
            // A close request to the application closes the main window, which ends the
            // program.
            self->m_core.Close();
            handled = true;
            break;
        case WM_COPYDATA:
            handled = self->m_priorInstance->CopyData(
                HWND(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            break;
        }
    });
    if (handled)
        return message == WM_COPYDATA ? TRUE : 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK Tfrm_Main::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Tfrm_Main* self = Self(window);
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    bool handled = false;
    ui::Guarded([&] {
        result = self->Handle(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Tfrm_Main::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == ui::TrayIcon::TaskbarCreatedMessage() && message != 0) ||
        message == kAddTrayIconMessage) {
        TrayIcon->Add();
        return 0;
    }
    switch (message) {
    case kTrayMessage:
        TrayIcon->HandleCallback(
            lParam, [this] { m_core.TrayIconDblClick(); }, [this](POINT at) { TrayMenu(at); });
        return 0;
    case kListClosedMessage:
        m_pickingFromList = false;
        return 0;
    case kRunTaskMessage:
        m_tasks->Run(lParam);
        return 0;
    case WM_HOTKEY:
        m_core.WMHotKey(std::uint32_t(wParam));
        return 0;
    case WM_INITMENUPOPUP:
        m_menus.Opening(HMENU(wParam));
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SIZE:
        // Showing the window reports its size too: only a new one moves the controls.
        if (lbx_Sessions &&
            (LOWORD(lParam) != m_laidOutFor.cx || HIWORD(lParam) != m_laidOutFor.cy))
            Layout();
        return 0;
    case WM_DPICHANGED: {
        // Moved onto a monitor of another resolution: the system's suggested place and
        // size keep the window as large to the eye.
        ApplyDpi(LOWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SHOWWINDOW:
        // Sent before the window is drawn or mapped: the controls take the places put off
        // while it was hidden.
        if (wParam && m_layoutPending) {
            m_layoutPending = false;
            PlaceControls();
        }
        // lParam is 0 for ShowWindow itself, not for an owner being minimised.
        if (!wParam && lParam == 0)
            m_core.FormHide();
        break;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(m_window, focus))
                m_lastFocus = focus == m_fastOpenEdit ? cb_FastOpen : focus;
        } else if (!HIWORD(wParam)) {
            SetFocus(m_lastFocus);
            return 0;
        }
        break;
    case WM_CLOSE:
        m_core.Close();
        return 0;
    case WM_QUERYENDSESSION:
        m_core.QueryEndSession();
        return TRUE;
    case WM_ENDSESSION:
        m_core.EndSession(wParam != 0);
        return 0;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void Tfrm_Main::ApplyDpi(unsigned dpi) {
    m_dpi = dpi;
    auto font = std::make_unique<ui::ScaledFont>(ui::kControlFace, ui::kFontHeight, dpi);
    auto listFont = std::make_unique<ui::ScaledFont>(ui::kListFace, ui::kFontHeight, dpi);
    SendMessageA(sbtn_mini, WM_SETFONT, WPARAM(font->Handle()), FALSE);
    SendMessageA(cb_FastOpen, WM_SETFONT, WPARAM(font->Handle()), FALSE);
    SendMessageA(lbx_Sessions, WM_SETFONT, WPARAM(listFont->Handle()), FALSE);
    SendMessageA(lbl_Filter, WM_SETFONT, WPARAM(listFont->Handle()), FALSE);
    // The design's item height, or more where the font needs it, so that no entry is cut.
    SendMessageA(lbx_Sessions, LB_SETITEMHEIGHT, 0,
                 std::max(ui::Scaled(app::kListItemHeight, dpi), listFont->LineHeight()));
    // The controls hold the new fonts before the old ones go.
    m_font = std::move(font);
    m_listFont = std::move(listFont);
}

void Tfrm_Main::Layout() {
    // A hidden window may be sized more than once before it is shown (the stored place at
    // start-up, a change of monitor), and under Wine each move of a control costs a round
    // trip to the server: a hidden window is laid out once, as it is shown.
    m_layoutPending = !IsWindowVisible(m_window);
    if (!m_layoutPending)
        PlaceControls();
}

Tfrm_Main::ControlPlaces Tfrm_Main::Places() const {
    const auto scaled = [this](int pixels) { return ui::Scaled(pixels, m_dpi); };
    const auto rect = [](int left, int top, int width, int height) {
        return RECT{left, top, left + std::max(width, 0), top + std::max(height, 0)};
    };
    RECT client{};
    GetClientRect(m_window, &client);
    const int bevel = scaled(kBevel);
    const int width = client.right - bevel * 2;
    const int height = client.bottom - bevel * 2;
    const int panelHeight = scaled(app::kFastOpenHeight);
    const app::Rect& mini = app::kMiniButton;
    const int filterHeight =
        lbl_Filter && Shown(lbl_Filter) && m_listFont ? m_listFont->LineHeight() : 0;
    const int listHeight = std::max(height - panelHeight - filterHeight, 0);
    ControlPlaces places;
    places.client = {client.right, client.bottom};
    places.mini = rect(bevel + scaled(mini.left), bevel + scaled(mini.top), scaled(mini.width),
                       scaled(mini.height));
    places.fastOpen =
        rect(bevel + scaled(app::kFastOpenBox.left), bevel + scaled(app::kFastOpenBox.top),
             width - scaled(app::kFastOpenNarrower), scaled(kDropDownHeight));
    places.list = rect(bevel, bevel + panelHeight, width, listHeight);
    places.filter =
        rect(bevel + scaled(2), bevel + panelHeight + listHeight, width - scaled(4), filterHeight);
    return places;
}

void Tfrm_Main::PlaceControls() {
    const ControlPlaces places = Places();
    for (const auto& [control, place] : {std::pair{sbtn_mini, places.mini},
                                         {cb_FastOpen, places.fastOpen},
                                         {lbx_Sessions, places.list},
                                         {lbl_Filter, places.filter}})
        MoveWindow(control, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
    m_laidOutFor = places.client;
    InvalidateRect(m_window, nullptr, TRUE);
}

void Tfrm_Main::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    RECT client{};
    GetClientRect(m_window, &client);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    EndPaint(m_window, &paint);
}

void Tfrm_Main::Command(UINT id, UINT code) {
    switch (id) {
    case IDC_SBTN_MINI:
        if (code == BN_CLICKED)
            m_core.sbtn_miniClick();
        return;
    case IDC_CB_FASTOPEN:
        switch (code) {
        case CBN_DROPDOWN:
            m_pickingFromList = true;
            break;
        case CBN_SELENDOK:
            // Also sent for the arrow keys on the closed box: only a pick from the open
            // list starts PuTTY.
            if (std::exchange(m_pickingFromList, false)) {
                const auto index = int(SendMessageA(cb_FastOpen, CB_GETCURSEL, 0, 0));
                if (index != CB_ERR)
                    m_core.cb_FastOpenClick(ui::ComboBoxItemText(cb_FastOpen, index));
            }
            break;
        case CBN_SELENDCANCEL:
            m_pickingFromList = false;
            break;
        case CBN_CLOSEUP:
            PostMessageA(m_window, kListClosedMessage, 0, 0);
            break;
        }
        return;
    case IDC_LBX_SESSIONS:
        if (code == LBN_SELCHANGE) {
            const auto index = SendMessageA(lbx_Sessions, LB_GETCURSEL, 0, 0);
            if (index != LB_ERR)
                m_core.lbx_SessionsClick(std::size_t(index));
        } else if (code == LBN_DBLCLK) {
            m_core.lbx_SessionsDblClick();
        }
        return;
    }
}

void Tfrm_Main::TrayMenu(POINT at) {
    MenuCommand(ui::PopUpMenu(m_menus.Tray(), m_window, at));
}

void Tfrm_Main::MenuCommand(UINT id) {
    if (const auto command = ui::Menus::CommandOf(id)) {
        m_core.MenuClick(*command);
    } else if (const auto index = m_menus.SessionIndexOf(id)) {
        // The name is copied: opening it may refresh the list.
        if (m_entries && *index < m_entries->size())
            m_core.SessionMenuItemClick(std::string((*m_entries)[*index].displayName));
    }
}

void Tfrm_Main::lbx_SessionsMouseDown(LPARAM point) {
    const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    // The entry under the point, if any: below the last one there is none.
    std::optional<std::size_t> index;
    const auto found = LOWORD(SendMessageA(lbx_Sessions, LB_ITEMFROMPOINT, 0, point));
    RECT entry{};
    if (found < SendMessageA(lbx_Sessions, LB_GETCOUNT, 0, 0) &&
        SendMessageA(lbx_Sessions, LB_GETITEMRECT, found, LPARAM(&entry)) != LB_ERR &&
        PtInRect(&entry, at))
        index = found;
    SendMessageA(lbx_Sessions, LB_SETCURSEL, index ? WPARAM(*index) : WPARAM(-1), 0);
    m_core.lbx_SessionsMouseDown(index);
}

void Tfrm_Main::PopUpSessionMenu(app::PopUpAt at) {
    POINT point{};
    if (at == app::PopUpAt::Mouse) {
        GetCursorPos(&point);
    } else {
        // At the selected entry, which selecting scrolled into view.
        const auto row = SendMessageA(lbx_Sessions, LB_GETCURSEL, 0, 0);
        RECT entry{};
        if (row != LB_ERR &&
            SendMessageA(lbx_Sessions, LB_GETITEMRECT, WPARAM(row), LPARAM(&entry)) != LB_ERR)
            point = {entry.left, entry.bottom};
        ClientToScreen(lbx_Sessions, &point);
    }
    const int offset = ui::Scaled(app::kMenuOffset, m_dpi);
    MenuCommand(
        ui::PopUpMenu(m_menus.SelectSession(), m_window, {point.x + offset, point.y + offset}));
}

void Tfrm_Main::PopUpTrayMenu() {
    POINT corner{};
    ClientToScreen(m_window, &corner);
    TrayMenu(corner);
}

bool Tfrm_Main::FastOpenComplete(char typed) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(m_fastOpenEdit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    const auto completion =
        ui::Complete(m_history, ui::WindowText(m_fastOpenEdit), start, end, typed);
    if (!completion)
        return false;
    // The entry becomes the box's current one, for the arrow keys to step on from.
    SendMessageA(cb_FastOpen, CB_SETCURSEL, completion->entry, 0);
    SetWindowTextA(m_fastOpenEdit, completion->text.c_str());
    SendMessageA(m_fastOpenEdit, EM_SETSEL, completion->selectFrom, -1);
    return true;
}

LRESULT CALLBACK Tfrm_Main::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Tfrm_Main* self = Self(control);
    LRESULT result = 0;
    bool handled = false;
    ui::Guarded([&] {
        result = self->HandleControl(control, message, wParam, lParam);
        handled = true;
    });
    if (handled)
        return result;
    const WNDPROC original = control == self->sbtn_mini      ? self->m_buttonProc
                             : control == self->lbx_Sessions ? self->m_listProc
                                                             : self->m_editProc;
    return CallWindowProcA(original, control, message, wParam, lParam);
}

LRESULT Tfrm_Main::HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (control == sbtn_mini) {
        // A speed button never takes the focus: it goes straight back.
        if (message == WM_SETFOCUS) {
            SetFocus(wParam ? HWND(wParam) : cb_FastOpen);
            return 0;
        }
        return CallWindowProcA(m_buttonProc, control, message, wParam, lParam);
    }
    if (control == lbx_Sessions) {
        switch (message) {
        case WM_RBUTTONDOWN:
            lbx_SessionsMouseDown(lParam);
            return 0;
        case WM_CHAR:
            // Every character is used up, or the list would jump to a name starting with it.
            if (wParam >= ' ' && wParam != 0x7F)
                m_core.lbx_SessionsTyped(std::string(1, char(wParam)));
            return 0;
        case WM_CONTEXTMENU:
            // From the keyboard it comes at (-1, -1) after the menu key or Shift+F10,
            // whose menu the key itself opened.
            if (lParam == -1)
                return 0;
            break;
        }
        return CallWindowProcA(m_listProc, control, message, wParam, lParam);
    }
    if (message == WM_CHAR && wParam >= ' ' && wParam != 0x7F && FastOpenComplete(char(wParam)))
        return 0;
    return CallWindowProcA(m_editProc, control, message, wParam, lParam);
}

// app::Face

void Tfrm_Main::ShowMessage(const std::string& text) {
    ui::ShowPlainMessage(text);
}

bool Tfrm_Main::Confirm(const std::string& text) {
    return ui::ConfirmBox(text);
}

std::string Tfrm_Main::Prompt(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText) {
    return ui::InputBox(caption, prompt, defaultText);
}

std::optional<std::string> Tfrm_Main::ChooseFile(const std::string& title,
                                                 const std::string& defaultName) {
    return ui::ChoosePuttyFile(title, defaultName);
}

void Tfrm_Main::ReportError(const std::exception& error) {
    ui::ShowDefaultError(error);
}

void Tfrm_Main::ShowWarning(const std::string& title, const std::string& text) {
    ui::ShowWarningBox(title, text);
}

app::WindowGeometry Tfrm_Main::Geometry() const {
    RECT rect{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (IsIconic(m_window) && GetWindowPlacement(m_window, &placement))
        rect = placement.rcNormalPosition;
    else
        GetWindowRect(m_window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top};
}

void Tfrm_Main::SetGeometry(const app::WindowGeometry& geometry) {
    // Start-up gives the stored place, most often the one the window has: moving a window
    // to where it is still costs Wine a round trip to its server.
    if (!IsIconic(m_window) && geometry == Geometry())
        return;
    SetWindowPos(m_window, nullptr, geometry.left, geometry.top, geometry.width, geometry.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<app::WindowGeometry> Tfrm_Main::ScreenAreas() const {
    std::vector<app::WindowGeometry> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoA(monitor, &info)) {
                const RECT& work = info.rcWork;
                reinterpret_cast<std::vector<app::WindowGeometry>*>(found)->push_back(
                    {work.right - work.left, work.bottom - work.top, work.left, work.top});
            }
            return TRUE;
        },
        LPARAM(&areas));
    return areas;
}

void Tfrm_Main::ShowWindow() {
    ::ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(m_window);
    if (!ActivateLastPopup())
        SetForegroundWindow(m_window);
}

void Tfrm_Main::HideWindow() {
    ::ShowWindow(m_window, SW_HIDE);
}

bool Tfrm_Main::WindowVisible() const {
    return IsWindowVisible(m_window) != FALSE;
}

void Tfrm_Main::BringForward() {
    if (IsWindowVisible(m_window)) {
        if (IsIconic(m_window))
            ::ShowWindow(m_window, SW_RESTORE);
        BringWindowToTop(m_window);
    }
    ActivateLastPopup();
}

HWND Tfrm_Main::UnownedBox() const {
    struct Search {
        HWND except;
        HWND found = nullptr;
    } search{m_application};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (window == search.except || GetWindow(window, GW_OWNER) || !ui::CanTakeFocus(window))
                return TRUE;
            search.found = window;
            return FALSE;
        },
        LPARAM(&search));
    return search.found;
}

bool Tfrm_Main::ActivateLastPopup() {
    HWND last = GetLastActivePopup(m_application);
    // A minimised login dialog is no longer the last active window, though it still keeps
    // the main window disabled.
    if (LoginDialogVisible() && !ui::CanTakeFocus(last))
        last = m_loginDialog->Handle();
    // A box asked for while every window was hidden has no owner and has disabled the
    // thread's windows; it is found among them, or the window would come up in front of it
    // and take no click.
    if (!ui::CanTakeFocus(last))
        if (HWND box = UnownedBox())
            last = box;
    if (!last || !IsWindowVisible(last))
        return false;
    ui::BringToFront(last);
    return true;
}

void Tfrm_Main::CloseWindow() {
    m_core.Close();
}

void Tfrm_Main::Quit() {
    PostQuitMessage(0);
}

void Tfrm_Main::SetCaption(const std::string& caption) {
    SetWindowTextA(m_window, caption.c_str());
    TrayIcon->SetHint(caption);
}

void Tfrm_Main::ShowOptions(const app::Options& options) {
    m_menus.ShowOptions(options);
}

void Tfrm_Main::ShowSessions(const std::vector<app::SessionEntry>& entries) {
    m_entries = &entries;
    FillList(nullptr);
    m_menus.ShowSessions(entries, m_core.SessionsMenuGroups());
}

void Tfrm_Main::ShowFilter(const std::string& filter, const std::vector<std::size_t>& rows,
                           std::optional<std::size_t> selected) {
    // Back to every entry only when the list shows fewer.
    if (!filter.empty() || m_listFiltered)
        FillList(filter.empty() ? nullptr : &rows);
    const std::string line = app::FilterLine(filter);
    SetWindowTextA(lbl_Filter, line.c_str());
    if (filter.empty() == Shown(lbl_Filter)) {
        ::ShowWindow(lbl_Filter, filter.empty() ? SW_HIDE : SW_SHOWNA);
        Layout();
    }
    // Selecting also scrolls the entry into view.
    SendMessageA(lbx_Sessions, LB_SETCURSEL, selected ? WPARAM(*selected) : WPARAM(-1), 0);
}

void Tfrm_Main::FillList(const std::vector<std::size_t>* rows) {
    const std::vector<app::SessionEntry>& entries = *m_entries;
    SendMessageA(lbx_Sessions, WM_SETREDRAW, FALSE, 0);
    SendMessageA(lbx_Sessions, LB_RESETCONTENT, 0, 0);
    SendMessageA(lbx_Sessions, LB_INITSTORAGE, rows ? rows->size() : entries.size(), 0);
    const auto add = [this](const app::SessionEntry& entry) {
        SendMessageA(lbx_Sessions, LB_ADDSTRING, 0, LPARAM(entry.displayName.c_str()));
    };
    if (rows)
        for (const std::size_t row : *rows)
            add(entries[row]);
    else
        std::for_each(entries.begin(), entries.end(), add);
    SendMessageA(lbx_Sessions, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(lbx_Sessions, nullptr, TRUE);
    m_listFiltered = rows != nullptr;
}

void Tfrm_Main::AddToHistory(const std::string& address) {
    SendMessageA(cb_FastOpen, CB_ADDSTRING, 0, LPARAM(address.c_str()));
    m_history.push_back(address);
}

std::string Tfrm_Main::FastOpenText() const {
    return ui::WindowText(m_fastOpenEdit);
}

void Tfrm_Main::ShowLoginDialog(const app::LoginView& view) {
    // Made when first needed: under Wine, making the dialog from its template costs start-up
    // about as much as the main window and its controls together.
    if (!m_loginDialog)
        m_loginDialog =
            std::make_unique<Tfrm_InputUser>(m_core.loginDialog(), m_window, m_application);
    m_loginDialog->Present(view);
}

void Tfrm_Main::SetLoginFields(const app::LoginView& view) {
    if (m_loginDialog)
        m_loginDialog->Fill(view);
}

app::LoginInput Tfrm_Main::LoginFields() const {
    return m_loginDialog ? m_loginDialog->Input() : app::LoginInput{};
}

void Tfrm_Main::FocusLoginField(app::LoginField field) {
    if (m_loginDialog)
        m_loginDialog->Focus(field);
}

void Tfrm_Main::CloseLoginDialog() {
    if (m_loginDialog)
        m_loginDialog->Close();
}

void Tfrm_Main::RaiseLoginDialog() {
    if (m_loginDialog)
        m_loginDialog->Raise();
}

bool Tfrm_Main::LoginDialogVisible() const {
    return m_loginDialog && m_loginDialog->Visible();
}

void Tfrm_Main::RunOnUiThread(std::function<void()> task) {
    m_tasks->Post(std::move(task));
}

bool Tfrm_Main::RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) {
    return ui::RegisterShowHotKey(m_window, id, modifiers, virtualKey);
}

void Tfrm_Main::UnregisterHotKey(std::uint32_t id) {
    ui::UnregisterShowHotKey(m_window, id);
}
