#pragma once

#include "app/keys.h"
#include "app/menus.h"
#include "app/session_entry.h"
#include "platform/secure_wipe.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct WindowGeometry {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;

    bool operator==(const WindowGeometry&) const = default;
};

// Where the session context menu opens.
enum class PopUpAt { Mouse, Selection };

// What the login dialog's fields show: the two edits' texts, the two Save boxes' ticks,
// and where the focus goes as it opens; and the notice line under the fields
// (LoginControl::Notice), hidden while empty. A password held here is wiped when it goes.
struct LoginView {
    std::string userName;
    std::string userPW;
    bool saveName = false;
    bool savePW = false;
    LoginField focus = LoginField::UserName;
    std::string notice;

    ~LoginView() { platform::SecureWipe(userPW); }
};

// What the user left in the login dialog. The password is wiped when it goes, so no copy
// of it outlives its use, whoever made the copy.
struct LoginInput {
    std::string userName;
    std::string userPW;
    bool saveName = false;
    bool savePW = false;

    ~LoginInput() { platform::SecureWipe(userPW); }
};

// What a face does for the behaviour of the main window and the login dialog. Every text
// is bytes (UTF-8 on POSIX, the ANSI code page on Windows); the face converts at its edge
// and hands back the very bytes it was given for a text the user did not change.
//
// The boxes, prompts and the chooser are modal and keep the face's event loop running
// while they wait, so the tray, its menu and the hot key stay live.
class Face {
public:
    virtual ~Face() = default;

    // A box captioned "Quorvel", no icon, one "OK" button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A box captioned "Confirm" with the question icon, "&Yes" (default) and "&No";
    // true only for "&Yes".
    virtual bool Confirm(const std::string& text) = 0;
    // One edit of at most 255 characters holding `defaultText`, all of it selected, "OK"
    // and "Cancel": the edited text on "OK", `defaultText` on "Cancel" or when closed.
    virtual std::string Prompt(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) = 0;
    // The file-open chooser titled `title`, which does not require the file to exist; it
    // starts where PuTTY lies on the search path, if it does, else with `defaultName`.
    // The chosen file's full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFile(const std::string& title,
                                                  const std::string& defaultName) = 0;
    // The default error handler's box (see DefaultErrorText()).
    virtual void ReportError(const std::exception& error) = 0;
    // A box captioned `title` with the warning icon and one "OK" button.
    virtual void ShowWarning(const std::string& title, const std::string& text) = 0;

    // The main window.
    virtual WindowGeometry Geometry() const = 0;
    virtual void SetGeometry(const WindowGeometry& geometry) = 0;
    // The work area of each screen (the screen less the desktop's panels), in the
    // coordinates of Geometry(); empty where the face cannot tell.
    virtual std::vector<WindowGeometry> ScreenAreas() const = 0;
    // Makes the window visible (running its show handler), raises and activates it.
    virtual void ShowWindow() = 0;
    // Hides the window, which calls MainWindow::FormHide().
    virtual void HideWindow() = 0;
    virtual bool WindowVisible() const = 0;
    // What a later copy's plain request to come forward does: restores the window if, and
    // only if, it is minimised, raises it, and raises and activates the program's last
    // active window (an open dialog or prompt, or else the main window). A window hidden
    // in the tray stays hidden.
    virtual void BringForward() = 0;
    // Whether a tray took the icon as the program started.
    virtual bool TrayAvailable() const = 0;
    // Watches for a tray to take the icon for up to `milliseconds`, then calls
    // MainWindow::TrayWaitOver() once: with true as soon as one takes it, with false when
    // the time is up.
    virtual void AwaitTray(int milliseconds) = 0;
    // Closes the window, which calls MainWindow::Close().
    virtual void CloseWindow() = 0;
    // Ends the event loop once the handler at work returns. A box, prompt or chooser that a
    // handler waits in meanwhile ends as cancelled, so that handler returns too.
    virtual void Quit() = 0;
    // The window's caption and the tray icon's hint.
    virtual void SetCaption(const std::string& caption) = 0;
    // Draws the check marks of the check and radio items (Checked()).
    virtual void ShowOptions(const Options& options) = 0;
    // Opens the session context menu (MenuId::SelectSession) kMenuOffset pixels right of
    // and below the mouse cursor, or the bottom left corner of the selected entry; a
    // chosen item runs MainWindow::MenuClick().
    virtual void PopUpSessionMenu(PopUpAt at) = 0;
    // Opens the tray icon's menu (MenuId::Tray) at the window's top left corner, for the
    // keyboard: its first item highlighted, its keys reaching it. A chosen item runs
    // MainWindow::MenuClick().
    virtual void PopUpTrayMenu() = 0;
    // Fills the list (no entry selected) and the "&Sessions" submenu with `entries`, which
    // stay alive and unchanged until the next call. The list shows every entry until
    // ShowFilter() says otherwise.
    virtual void ShowSessions(const std::vector<SessionEntry>& entries) = 0;
    // The typed filter at work: with `filter` empty the filter line under the list is
    // hidden and the list shows every entry; otherwise the line shows `filter` and the list
    // only the entries at `rows` (indices into the last ShowSessions() entries, in order).
    // `selected` is the row to select and scroll to, counted in what the list now shows;
    // nothing selects none. The list's rows, as the handlers receive them, are these.
    virtual void ShowFilter(const std::string& filter, const std::vector<std::size_t>& rows,
                            std::optional<std::size_t> selected) = 0;
    // Puts an address used in the quick-connect box at the end of its history.
    virtual void AddToHistory(const std::string& address) = 0;
    // The quick-connect box's text; a history entry left as it was in its own bytes. The
    // box selects all of its text whenever it gets the focus, so that the first key typed
    // replaces it.
    virtual std::string FastOpenText() const = 0;

    // The login dialog (frm_InputUser), made when first needed and then kept. It is shown
    // modal towards the main window only, so that the tray menu and the hot key stay live,
    // and every close of it (LoginDialog asking, its title bar's close box) calls
    // LoginDialog::FormCloseQuery().
    // Fills the fields with `view`, shows the dialog at the front and focuses `view.focus`.
    virtual void ShowLoginDialog(const LoginView& view) = 0;
    // Fills the fields with `view` without showing the dialog.
    virtual void SetLoginFields(const LoginView& view) = 0;
    // What the fields hold; empty while the dialog was never made. A text the user left as
    // LoginDialog::Shown() had it comes back as those very bytes.
    virtual LoginInput LoginFields() const = 0;
    virtual void FocusLoginField(LoginField field) = 0;
    virtual void CloseLoginDialog() = 0;
    // Brings the open login dialog to the front, restored when minimised, and activates it.
    virtual void RaiseLoginDialog() = 0;
    virtual bool LoginDialogVisible() const = 0;

    // Runs `task` soon on the thread of the face's event loop; callable from any thread.
    // A task still waiting when the face goes away is dropped.
    virtual void RunOnUiThread(std::function<void()> task) = 0;

    // A system-wide hot key; false, with nothing reported, when it cannot be had.
    virtual bool RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) = 0;
    virtual void UnregisterHotKey(std::uint32_t id) = 0;
};

// The default error handler's text: the message, with "." appended when it is not empty
// and its last character's code is above that of ".".
std::string DefaultErrorText(const std::string& message);

} // namespace app
