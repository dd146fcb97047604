#include "ui/win32/tray_icon.h"

#include <shellapi.h>

namespace ui {

namespace {

constexpr UINT kIconId = 1;

} // namespace

TrayIcon::TrayIcon(HWND window, UINT callbackMessage, HICON icon)
    : m_window(window)
    , m_callbackMessage(callbackMessage)
    , m_icon(icon) {}

TrayIcon::~TrayIcon() {
    Remove();
}

UINT TrayIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

NOTIFYICONDATAA TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = m_callbackMessage;
    data.hIcon = m_icon;
    lstrcpynA(data.szTip, m_hint.c_str(), sizeof data.szTip);
    return data;
}

bool TrayIcon::Add() {
    NOTIFYICONDATAA data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_added = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
    return m_added;
}

void TrayIcon::Remove() {
    if (!m_added)
        return;
    NOTIFYICONDATAA data = Data(0);
    Shell_NotifyIconA(NIM_DELETE, &data);
    m_added = false;
}

void TrayIcon::SetHint(const std::string& hint) {
    m_hint = hint;
    if (!m_added)
        return;
    NOTIFYICONDATAA data = Data(NIF_TIP);
    Shell_NotifyIconA(NIM_MODIFY, &data);
}

void TrayIcon::HandleCallback(LPARAM event, const std::function<void()>& doubleClick,
                              const std::function<void(POINT)>& menu) {
    switch (LOWORD(event)) {
    case WM_LBUTTONDBLCLK:
        doubleClick();
        break;
    case WM_RBUTTONDOWN: {
        POINT at{};
        GetCursorPos(&at);
        SetForegroundWindow(m_window);
        menu(at);
        // Lets the menu close when the user next clicks outside it.
        PostMessageA(m_window, WM_NULL, 0, 0);
        break;
    }
    default:
        break;
    }
}

} // namespace ui
