#pragma once

#include <functional>
#include <string>
#include <windows.h>

namespace ui {

// The icon in the notification area. Its events come to `window` as `callbackMessage`,
// which the window hands to HandleCallback(); the shell's taskbar being re-created
// comes as TaskbarCreatedMessage(), on which the window calls Add() again.
class TrayIcon {
public:
    TrayIcon(HWND window, UINT callbackMessage, HICON icon);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    static UINT TaskbarCreatedMessage();

    // Shows the icon with the current hint; returns whether the shell took it.
    bool Add();
    void Remove();
    // The tip shows at most 127 characters.
    void SetHint(const std::string& hint);

    // A double-click runs `doubleClick`; a press of the right button runs `menu` with the
    // mouse position, after making the program the foreground window, so that the menu
    // closes when the user clicks elsewhere. A single left click does nothing.
    void HandleCallback(LPARAM event, const std::function<void()>& doubleClick,
                        const std::function<void(POINT)>& menu);

private:
    NOTIFYICONDATAA Data(UINT flags) const;

    HWND m_window;
    UINT m_callbackMessage;
    HICON m_icon;
    std::string m_hint;
    bool m_added = false;
};

} // namespace ui
