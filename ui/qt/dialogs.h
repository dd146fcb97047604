#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ui {

// The modal boxes and prompts the program asks the user with. Each is centred on the
// screen and keeps the event loop running while it waits. A message box wraps a word
// too wide for the screen (ui::WrappableText()), so its text() may hold invisible breaks.

// Captioned with the application title, no icon, one "OK" button.
void ShowPlainMessage(const QString& text);

// Captioned with the application title, error icon, one "OK" button.
void ShowErrorBox(const QString& text);

// Captioned "Warning", warning icon, one "OK" button.
void ShowWarningBox(const QString& text);

// Captioned "Confirm", question icon, "&Yes" (default, Enter) and "&No" (Esc).
// True only for "&Yes"; closing the box counts as "&No".
bool ConfirmBox(const QString& text);

// One edit of at most 255 characters starting with `defaultText`, all of it selected,
// with "OK" (Enter) and "Cancel" (Esc). Returns the edited text on "OK", and
// `defaultText` on "Cancel" or when closed.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);

// A file-open chooser that does not require the file to exist. Starts in `startPath`'s
// directory with its file name filled in. Nothing when cancelled.
std::optional<QString> ChooseFile(QWidget* parent, const QString& title, const QString& startPath);

// The chooser for PuTTY: starts where `putty` lies on the search path, so that one click
// confirms it, else with `defaultName` filled in. The chosen file's full path.
std::optional<QString> ChoosePuttyFile(const QString& title, const QString& defaultName);

} // namespace ui
