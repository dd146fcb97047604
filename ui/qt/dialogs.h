#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ui {

// The modal boxes and prompts the program asks the user with. Each is centred on the
// screen and keeps the event loop running while it waits. It is modal towards the window
// the user was in (the box owner's when there was none), which takes no input meanwhile;
// the program's other windows, the tray icon and its menu among them, stay live. As it
// closes, the window the user was in gets the keyboard back. A message box wraps a word
// too wide for the screen (ui::WrappableText()), so its text() may hold invisible breaks.

// The window the boxes are modal towards when the user was in none of the program's:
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
