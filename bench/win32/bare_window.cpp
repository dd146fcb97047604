// The floor for the start-up of quorvel.exe under Wine: the least a plain Win32 program
// with the same parts does, as the Qt floor is for the Qt face. A tool window with the
// program's icon, owned by a hidden window so that it has no taskbar button, holding a
// push button, an editable combo box above a sorted list box of the saved sessions' key
// names, and a hidden label, in fonts at the monitor's resolution (the floor carries the
// same manifest); shown at once, its tray icon added once the message loop runs. Nothing
// else is read, registered or guarded.
//
//   bare_window                 that window
//   bare_window --two-controls  only the combo box and an empty list box in a plain
//                               window: the least window of the kind, for comparison

#include <windows.h>

#include <shellapi.h>

namespace {

constexpr UINT kAddTrayIconMessage = WM_APP;
constexpr int kDesignDpi = 96;
constexpr const char* kSessionsKey = "Software\\SimonTatham\\PuTTY\\Sessions";

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kAddTrayIconMessage: {
        NOTIFYICONDATAA data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = 1;
        data.uFlags = NIF_ICON | NIF_TIP;
        data.hIcon = HICON(GetClassLongPtrA(window, GCLP_HICONSM));
        lstrcpynA(data.szTip, "Bare Window", sizeof data.szTip);
        Shell_NotifyIconA(NIM_ADD, &data);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HICON LoadIconSized(HINSTANCE instance, int metricX, int metricY) {
    return HICON(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON, GetSystemMetrics(metricX),
                            GetSystemMetrics(metricY), 0));
}

HWND Control(HWND window, const char* windowClass, const char* text, DWORD style, DWORD exStyle,
             RECT at, HFONT font) {
    HWND control =
        CreateWindowExA(exStyle, windowClass, text, WS_CHILD | style, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, window, nullptr, nullptr, nullptr);
    if (control && font)
        SendMessageA(control, WM_SETFONT, WPARAM(font), FALSE);
    return control;
}

void ListSessions(HWND list) {
    HKEY sessions;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSessionsKey, 0, KEY_READ, &sessions) != ERROR_SUCCESS)
        return;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(sessions, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name));
    }
    RegCloseKey(sessions);
}

int Run(HINSTANCE instance, bool twoControls) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BareWindow";
    if (!twoControls) {
        windowClass.hIcon = LoadIconSized(instance, SM_CXICON, SM_CYICON);
        windowClass.hIconSm = LoadIconSized(instance, SM_CXSMICON, SM_CYSMICON);
    }
    if (!RegisterClassExA(&windowClass))
        return 1;

    if (twoControls) {
        HWND window = CreateWindowExA(0, "BareWindow", "Bare Window", WS_OVERLAPPEDWINDOW, 192, 107,
                                      162, 270, nullptr, nullptr, instance, nullptr);
        if (!window)
            return 1;
        Control(window, "COMBOBOX", "Input HostName or IP",
                WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, {18, 3, 145, 203},
                nullptr);
        Control(window, "LISTBOX", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY,
                WS_EX_CLIENTEDGE, {2, 28, 152, 241}, nullptr);
        ShowWindow(window, SW_SHOW);
    } else {
        HWND owner = CreateWindowExA(0, "BareWindow", "Bare Owner", WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);
        HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "BareWindow", "Bare Window",
                                      WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                                      192, 107, 162, 270, owner, nullptr, instance, nullptr);
        if (!owner || !window)
            return 1;
        const int dpi = int(GetDpiForWindow(window));
        const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, kDesignDpi); };
        if (dpi != kDesignDpi)
            SetWindowPos(window, nullptr, scaled(192), scaled(107), scaled(162), scaled(270),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        HFONT font = CreateFontA(-scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
        HFONT listFont = CreateFontA(-scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
        RECT client;
        GetClientRect(window, &client);
        const int bevel = scaled(2);
        const int panel = scaled(26);
        Control(window, "BUTTON", "_", WS_VISIBLE | BS_PUSHBUTTON, 0,
                {bevel + scaled(2), bevel + scaled(3), bevel + scaled(17), bevel + scaled(23)},
                font);
        Control(window, "COMBOBOX", "Input HostName or IP",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
                {bevel + scaled(18), bevel + scaled(3), client.right - bevel - scaled(1),
                 bevel + scaled(203)},
                font);
        HWND list = Control(
            window, "LISTBOX", "",
            WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
            WS_EX_CLIENTEDGE, {bevel, bevel + panel, client.right - bevel, client.bottom - bevel},
            listFont);
        ListSessions(list);
        Control(window, "STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, {}, listFont);
        ShowWindow(window, SW_SHOW);
        PostMessageA(window, kAddTrayIconMessage, 0, 0);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    return Run(instance, lstrcmpA(commandLine, "--two-controls") == 0);
}
