#pragma once

#include <optional>
#include <string>
#include <windows.h>

// The modal boxes, the text prompt and the file chooser. Each runs the system's own modal
// loop, which keeps dispatching the thread's messages, so the tray icon, its menu and the
// hot key stay live while it waits. Each is owned by the window that asked for it
// (AskingWindow()): modal towards that window only, and when it closes the system gives
// the activation, and so the focus, back to that window. With no such window the boxes are
// modal towards every window of the program. The boxes are centred on the screen.
namespace ui {

// Whether `window` can take the activation: it is shown and enabled.
bool CanTakeFocus(HWND window);

// Brings `window` to the front with the activation, restored first when minimised.
void BringToFront(HWND window);

// The program's window that a box asked for now belongs to: the thread's active window,
// or, when that is hidden or disabled (the tray menu makes the main window active, hidden
// or while the login dialog keeps it disabled), the last active window its owner has
// shown; nothing when neither is visible and enabled.
HWND AskingWindow();

// Caption "Quorvel", no icon, one OK button.
void ShowPlainMessage(const std::string& text);
// Caption "Quorvel", the error icon, one OK button.
void ShowErrorBox(const std::string& text);
// Caption `title`, the warning icon, one OK button.
void ShowWarningBox(const std::string& title, const std::string& text);
// Caption "Confirm", the question icon, "&Yes" (default) and "&No"; true only for "&Yes".
bool ConfirmBox(const std::string& text);

// One edit of at most 255 characters holding `defaultText`, all of it selected, "OK"
// (Enter) and "Cancel" (Esc): the edited text on "OK", `defaultText` on "Cancel" or when
// closed.
std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultText);

// The file-open chooser titled `title`, which does not require the file to exist. It
// starts at PuTTY's full path when putty.exe lies on the search path, else with
// `defaultName`. The chosen file's full path, or nothing when cancelled.
std::optional<std::string> ChoosePuttyFile(const std::string& title,
                                           const std::string& defaultName);

} // namespace ui
