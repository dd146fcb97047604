#pragma once

#include "app/face.h"
#include "app/login_dialog.h"
#include "app/session_filter.h"
#include "app/session_groups.h"
#include "app/session_hosts.h"
#include "app/usage_store.h"

#include "platform/process.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The main window's behaviour (Tfrm_Main's handlers): a narrow panel with the quick-connect
// box and the saved sessions, the tray menu, the session list's context menu, the show hot
// key. It exists for the whole run; closing it ends the program. The face draws what it
// decides and calls its handlers, which are named after their control and event.
//
// Its handlers live in the files named after what they hold, each listing them at its top:
//   main_window.cpp   start-up, show and hide, close and the session's end, the options,
//                     About, the show hot key
//   commands.cpp      the keys and the menu items, dispatched to their handlers
//   launch_putty.cpp  quick connect, "&New Session", links, LaunchPutty
//   session_list.cpp  the list: refreshing, selecting, the typed filter
//   open_session.cpp  opening a saved session
//   maintenance.cpp   copy, rename, delete, export
// The login dialog's handlers are LoginDialog's (login_dialog.h).
class MainWindow : public OpenedLogin {
public:
    // How long a program that starts in the tray waits for a tray to come: a panel that
    // starts with the desktop may come up some seconds after the program, at login.
    static constexpr int kTrayWaitMs = 10000;

    // Starts a program; returns whether it started.
    using Launcher = std::function<bool(const platform::ProcessCommand&)>;

    // PuTTY is started through `launcher` (platform::StartProcess unless given).
    explicit MainWindow(Face& face, Launcher launcher = {});
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    LoginDialog& loginDialog() { return m_loginDialog; }

    // Program-wide state, alive for the whole run; the open request's (OpenedSession,
    // LoadedUserName, LoadedUserPW) comes with OpenedLogin.
    std::string PuttyPath;
    std::string SelectedSession;
    std::uint32_t HotKeyAtom = 0;

    // The options menu's check marks.
    bool AutoLogin() const { return m_options.autoLogin; }
    bool HideOnStartup() const { return m_options.hideOnStartup; }
    // Whether the list shows SelectedSession highlighted. The keys that act on a session
    // without opening it (Delete, F2, the context menu's) act only then: after a refresh
    // the list shows no highlight, and SelectedSession is only remembered.
    bool EntryHighlighted() const { return m_highlighted; }
    // The list's entries as of the last refresh that could read the sessions.
    const std::vector<SessionEntry>& Sessions() const { return m_sessions; }
    // What was typed into the list to filter it; empty when it shows every entry.
    const std::string& Filter() const { return m_filter.Query(); }
    // How the "&Sessions" submenu nests the entries (the GroupSeparator setting).
    const SessionGroups& SessionsMenuGroups() const { return m_sessionGroups; }

    // Start-up, with the program's arguments after its name. Reads the settings, asks for
    // PuTTY when none is known, loads the sessions, registers the hot key.
    void FormCreate(const std::vector<std::string>& arguments);
    // True once start-up decided that the program ends before its event loop runs.
    bool EndRequested() const { return m_endRequested; }
    // Whether the window is to be shown when the event loop starts.
    bool ShowOnStart() const { return !m_endRequested && !m_startedHidden; }
    // Shows the window once start-up has run, unless the program ends or starts in the
    // tray. Starting in the tray needs a tray; without one yet the face waits up to
    // kTrayWaitMs for one, and the window shows if none came.
    void ShowAtStart();
    // The wait for a tray is over: `trayCame` when a tray took the icon in time.
    void TrayWaitOver(bool trayCame);

    // The tray's double-click, "&Open Quorvel", "beep" and the hot key. An open login
    // dialog, which holds the window's input, comes to the front over it.
    void ShowMainWindow();
    void FormHide();
    void FormCloseQuery();
    // A close request to the main window ("&Close", the system's close request to the main
    // or the application window): saves the settings and releases the hot key once, then
    // ends the event loop, also when the settings cannot be saved (the error is shown).
    void Close();
    // SIGTERM, SIGHUP and SIGINT: the program closes as "&Close" closes it. During start-up
    // the chooser or box it waits in ends as cancelled, start-up goes on as a cancel lets it,
    // and the program then closes. A second signal, while the first is served (a box about
    // a refused write waits for an answer), ends the program at once, writing nothing more.
    void EndSignal();
    // The desktop session is about to end: both windows are asked whether they may close,
    // which saves the settings, releases the hot key and starts nothing.
    void QueryEndSession();
    // The desktop session ends (`ending`) and the program stops at once, writing nothing
    // more; or the end was cancelled elsewhere, and the program runs on without its hot key.
    void EndSession(bool ending);
    // A key pressed at `place` (FormKeyDown, which sees every key before the focused
    // control does, and the list's and the quick-connect box's key handlers, as one table:
    // KeyBindings()). `repeated` when the key is held down. Returns whether the key is used
    // up, so that the focused control does not act on it as well.
    bool KeyDown(KeyPlace place, int key, unsigned modifiers = 0, bool repeated = false);
    // A menu item was chosen (MenuItems()): runs its handler.
    void MenuClick(Command command);

    void sbtn_miniClick();
    void pm_ExitClick();
    void pm_AboutClick();
    void pm_AutoLoginClick();
    void pm_HideOnStartupClick();
    void pm_ProtocolClick(Protocol item);
    void TrayIconDblClick();
    void pm_OpenQuorvelClick();
    void WMHotKey(std::uint32_t id);

    void RefreshSessions();
    void pm_RefreshClick();
    // The list's handlers count rows in what the list shows, which a filter narrows.
    // The user selected the entry at row `index` of the list.
    void lbx_SessionsClick(std::size_t index);
    // The list shows no highlighted entry any more (the user took the highlight away).
    void lbx_SessionsDeselect();
    // Printable text typed into the list (bytes), which extends the filter.
    void lbx_SessionsTyped(const std::string& text);
    // A right-button press on the entry at row `index`, or below the last one (nothing):
    // selects the entry and opens the session context menu at the mouse. Below the last
    // entry the face leaves no entry highlighted.
    void lbx_SessionsMouseDown(std::optional<std::size_t> index);
    void lbx_SessionsDblClick();

    // The quick-connect box: Enter, or a pick from its open drop-down list. The address
    // joins the box's history only when it started PuTTY.
    void cb_FastOpenClick(const std::string& text);
    void pm_NewClick();
    // A link such as "ssh://alice@host:2222" (launch/link.h): starts PuTTY for it. A box
    // says why a link is refused, and that a password in it was not passed on.
    void OpenLink(const std::string& link);
    // Returns whether PuTTY started; false also when the command was refused as one PuTTY
    // cannot take, which the user is told. A failed start is not reported. A saved
    // session that PuTTY opens is remembered in the usage file.
    bool LaunchPutty(const std::string& target, const std::string& user,
                     const std::string& password, bool hostMode);

    void OpenSession(const std::string& name);
    void pm_s_openClick();
    void SessionMenuItemClick(const std::string& name);

    void pm_s_copyClick();
    void pm_s_renameClick();
    void pm_s_deleteClick();
    void pm_exportClick();

private:
    // From now on hiding or closing the window writes nothing: the desktop session has
    // ended, or a second signal came.
    void FreezeSettings() { m_settingsFrozen = true; }
    bool SettingsWritable() const { return m_settingsRead && !m_settingsFrozen; }
    void StartUp(const std::vector<std::string>& arguments);
    void ReadSettings();
    void RegisterShowHotKey();
    void UnregisterShowHotKey();
    void ShowOptions();
    void Act(KeyAction action);
    void SayNameTaken(const std::string& name);
    // The entry shown at `row` of the list, if any.
    const SessionEntry* EntryAt(std::size_t row) const;
    // The row at which the entry `name` is shown, if it is.
    std::optional<std::size_t> ShownRowOf(const std::string& name) const;
    // Applies the filter to the list and selects the best match, or, with `keepSelection`,
    // the selected session while it is still shown.
    void ApplyFilter(const std::string& query, bool keepSelection);
    void ReadHostsWhenNeeded();
    void HostsRead(unsigned generation, const std::vector<std::string>& hosts);
    // What the program remembers of the sessions opened and the addresses used, read from
    // the usage file beside the settings file when first needed. A change the file cannot
    // take is kept and written with the next one, and is not reported: the settings file
    // beside it reports a directory that refuses writes as the window hides, and no open
    // is held up or followed by a box for it.
    UsageStore& Usage();
    // The settings file of this run, found where the first use looks (finding it reads the
    // ownership of the file and its folder, which is not free under Wine), and kept, so
    // that one run reads and writes one file.
    const std::string& SettingsPath();

    Face& m_face;
    Launcher m_launch;
    LoginDialog m_loginDialog;
    std::vector<SessionEntry> m_sessions;
    SessionFilter m_filter;
    std::optional<UsageStore> m_usage;
    std::optional<std::string> m_settingsPath;
    // The filter's frecencies are out of date: worked out again when a filter next picks
    // its best match.
    bool m_frecenciesStale = true;
    // The hosts being read for the entries of generation m_entriesGeneration.
    std::unique_ptr<HostReader> m_hostReader;
    unsigned m_entriesGeneration = 0;
    Options m_options;
    // GroupSeparator as read, written back unchanged.
    std::string m_groupSeparator;
    SessionGroups m_sessionGroups;
    bool m_endRequested = false;
    bool m_starting = false;
    bool m_endSignalled = false;
    bool m_startedHidden = false;
    bool m_closed = false;
    bool m_settingsFrozen = false;
    // Start-up has read the settings. Until then the window holds only the design's
    // defaults, which a close or the session's end (from a box the single-instance guard
    // shows, or from the tray while the chooser waits) must not write over what is stored.
    bool m_settingsRead = false;
    // An export is writing its file (pm_exportClick).
    bool m_exporting = false;
    bool m_highlighted = false;
};

} // namespace app
