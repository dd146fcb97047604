#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace ui {

// The modal boxes and prompts the program asks the user with. Each is centred on the
// screen and keeps the event loop running while it waits. The window the user was in (the
// box owner when there was none) is held meanwhile (HeldWindow); the program's other
// windows, the tray icon and its menu among them, stay live. A message box wraps a word
// too wide for the screen (ui::WrappableText()), so its text() may hold invisible breaks.

// A window the user was in while the program waits in a dialog: it takes no input
// meanwhile (it is disabled, as a Windows program's owner window is), and as the wait
// ends it takes it again, with the keyboard at the control that had it and, had it the
// keyboard, activated again. Nothing is held for a window that is not shown and enabled.
class HeldWindow {
public:
    explicit HeldWindow(QWidget* window);
    ~HeldWindow();
    HeldWindow(const HeldWindow&) = delete;
    HeldWindow& operator=(const HeldWindow&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
    bool m_active = false;
};

// The window the boxes hold when the user was in none of the program's:
// the main window, which registers itself; nothing unregisters it.
void SetBoxOwner(QWidget* window);

// Captioned with the application title, no icon, one "OK" button.
void ShowPlainMessage(const QString& text);

// Captioned with the application title, error icon, one "OK" button.
void ShowErrorBox(const QString& text);

// Captioned `title`, warning icon, one "OK" button.
void ShowWarningBox(const QString& title, const QString& text);

// Captioned "Confirm", question icon, "&Yes" (default, Enter) and "&No" (Esc).
// True only for "&Yes"; closing the box counts as "&No".
bool ConfirmBox(const QString& text);

// One edit of at most 255 characters starting with `defaultText`, all of it selected,
// with "OK" (Enter) and "Cancel" (Esc). Returns the edited text on "OK", and
// `defaultText` on "Cancel" or when closed.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);

// The chooser for PuTTY: starts where `putty` lies on the search path, so that one click
// confirms it, else with `defaultName` filled in. The chosen file's full path.
std::optional<QString> ChoosePuttyFile(const QString& title, const QString& defaultName);

} // namespace ui
