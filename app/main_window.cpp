// The main window's life and its own handlers: start-up (FormCreate, reading the
// settings, ShowAtStart, TrayWaitOver), showing and hiding (ShowMainWindow,
// TrayIconDblClick, pm_OpenQuorvelClick, sbtn_miniClick, FormHide), closing and the
// desktop session's end (FormCloseQuery, Close, pm_ExitClick, EndSignal, QueryEndSession,
// EndSession), the options (pm_AutoLoginClick, pm_HideOnStartupClick, pm_ProtocolClick),
// pm_AboutClick, and the show hot key (RegisterShowHotKey, UnregisterShowHotKey,
// WMHotKey), and what the program remembers of earlier runs (Usage).

#include "app/main_window.h"

#include "app/settings.h"
#include "app/version.h"
#include "app/window_place.h"
#include "platform/atom.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "text/ascii.h"

#include <utility>

namespace app {

namespace {

constexpr const char* kVersionCaption = "Quorvel V." QUORVEL_VERSION;
constexpr const char* kAboutText = "V." QUORVEL_VERSION "\r\rhttps://quorvel.example.org/";

constexpr const char* kHotKeyAtomName = "Quorvel_HOTKEY";
// The Q key, in the numbering of the key codes in keys.h.
constexpr unsigned kVirtualKeyQ = 81;

} // namespace

MainWindow::MainWindow(Face& face, Launcher launcher)
    : m_face(face)
    , m_launch(launcher ? std::move(launcher) : Launcher(platform::StartProcess))
    , m_loginDialog(face, *this,
                    [this](const std::string& target, const std::string& user,
                           const std::string& password,
                           bool hostMode) { LaunchPutty(target, user, password, hostMode); }) {}

void MainWindow::FormCreate(const std::vector<std::string>& arguments) {
    m_starting = true;
    StartUp(arguments);
    m_starting = false;
    // A signal ended what start-up waited in; start-up went on as after a cancel, and unless
    // that already ended the program, it closes now.
    if (m_endSignalled && !m_endRequested) {
        Close();
        m_endRequested = true;
    }
}

void MainWindow::StartUp(const std::vector<std::string>& arguments) {
    try {
        ReadSettings();
    } catch (const std::exception& error) {
        // Only the write of a newly chosen PuTTY path can fail here: the rest of start-up
        // is skipped and the program runs on with what it has, and says so again whenever
        // it next writes the file.
        m_settingsRead = true;
        m_face.ReportError(error);
        return;
    }
    RefreshSessions();
    // The addresses of earlier runs come back into the quick-connect box, oldest first.
    for (const std::string& address : Usage().History())
        m_face.AddToHistory(address);
    m_startedHidden = m_options.hideOnStartup;
    RegisterShowHotKey();
    if (PuttyPath.empty()) {
        try {
            FormCloseQuery();
        } catch (const std::exception& error) {
            m_face.ReportError(error);
            return;
        }
        m_endRequested = true;
        return;
    }
    m_face.SetCaption(kVersionCaption);
    for (const std::string& argument : arguments)
        if (LowerAscii(argument) == "beep")
            ShowMainWindow();
}

void MainWindow::ReadSettings() {
    platform::ProfileFile settings(SettingsPath());
    PuttyPath = settings.ReadString("PROGRAM", "PUTTY", "");
    if (PuttyPath.empty()) {
        if (auto chosen = m_face.ChooseFile("Input PuTTY.exe", "PuTTY.exe")) {
            PuttyPath = *chosen;
            settings.WriteString("PROGRAM", "PUTTY", PuttyPath);
        }
    }
    WindowGeometry geometry = m_face.Geometry();
    geometry.width = settings.ReadInteger("LOCATION", "Width", geometry.width);
    geometry.height = settings.ReadInteger("LOCATION", "Height", geometry.height);
    geometry.left = settings.ReadInteger("LOCATION", "Left", geometry.left);
    geometry.top = settings.ReadInteger("LOCATION", "Top", geometry.top);
    // A place stored on a screen that is gone (or a typing error) would leave the window
    // where no one can reach it. The settings keep what was stored until the window next
    // writes its place.
    m_face.SetGeometry(OnAScreen(geometry, m_face.ScreenAreas()));
    m_options.autoLogin = settings.ReadBool("S-OPTION", "AutoLogin", false);
    m_options.hideOnStartup = settings.ReadBool("S-OPTION", "HideOnStartup", false);
    m_groupSeparator = settings.ReadString("S-OPTION", "GroupSeparator", "");
    m_sessionGroups = SessionGroupsOf(m_groupSeparator);
    m_settingsRead = true;
    ShowOptions();
}

void MainWindow::ShowAtStart() {
    if (m_endRequested)
        return;
    if (!m_startedHidden)
        m_face.ShowWindow();
    else if (!m_face.TrayAvailable())
        m_face.AwaitTray(kTrayWaitMs);
}

void MainWindow::TrayWaitOver(bool trayCame) {
    // With no tray the window is the only way in; one shown meanwhile stays as it is.
    if (!trayCame && !m_face.WindowVisible())
        m_face.ShowWindow();
}

const std::string& MainWindow::SettingsPath() {
    if (!m_settingsPath)
        m_settingsPath = SettingsFilePath();
    return *m_settingsPath;
}

UsageStore& MainWindow::Usage() {
    if (!m_usage)
        m_usage.emplace(UsageFilePath(SettingsPath()));
    return *m_usage;
}

void MainWindow::ShowMainWindow() {
    m_face.ShowWindow();
    if (m_face.LoginDialogVisible())
        m_face.RaiseLoginDialog();
}

void MainWindow::FormHide() {
    // A hidden window forgets what was typed into its list.
    if (!Filter().empty())
        ApplyFilter("", false);
    if (!SettingsWritable())
        return;
    const WindowGeometry geometry = m_face.Geometry();
    platform::ProfileFile settings(SettingsPath());
    settings.WriteInteger("LOCATION", "Width", geometry.width);
    settings.WriteInteger("LOCATION", "Height", geometry.height);
    settings.WriteInteger("LOCATION", "Left", geometry.left);
    settings.WriteInteger("LOCATION", "Top", geometry.top);
}

void MainWindow::FormCloseQuery() {
    const WindowGeometry geometry = m_face.Geometry();
    {
        platform::ProfileFile settings(SettingsPath());
        settings.WriteString("PROGRAM", "PUTTY", PuttyPath);
        settings.WriteInteger("LOCATION", "Width", geometry.width);
        settings.WriteInteger("LOCATION", "Height", geometry.height);
        settings.WriteInteger("LOCATION", "Left", geometry.left);
        settings.WriteInteger("LOCATION", "Top", geometry.top);
        settings.WriteBool("S-OPTION", "AutoLogin", m_options.autoLogin);
        settings.WriteBool("S-OPTION", "HideOnStartup", m_options.hideOnStartup);
        // Only a separator the user set: a settings file without one stays without.
        if (!m_groupSeparator.empty())
            settings.WriteString("S-OPTION", "GroupSeparator", m_groupSeparator);
    }
    UnregisterShowHotKey();
}

void MainWindow::Close() {
    // A second request (the application window's after the main window's), or one after
    // the session ended, only ends the loop.
    if (!std::exchange(m_closed, true) && SettingsWritable()) {
        try {
            FormCloseQuery();
        } catch (const std::exception& error) {
            m_face.ReportError(error);
        }
    }
    m_face.Quit();
}

void MainWindow::EndSignal() {
    if (std::exchange(m_endSignalled, true)) {
        FreezeSettings();
        m_face.Quit();
        return;
    }
    // Quit ends the wait that start-up may be in, as a cancel would; FormCreate closes.
    if (m_starting)
        m_face.Quit();
    else
        pm_ExitClick();
}

void MainWindow::QueryEndSession() {
    // Each window is asked on its own: a refusal to save does not keep the other from it.
    try {
        m_loginDialog.FormCloseQuery();
    } catch (const std::exception& error) {
        m_face.ReportError(error);
    }
    if (!SettingsWritable())
        return;
    try {
        FormCloseQuery();
    } catch (const std::exception& error) {
        m_face.ReportError(error);
    }
}

void MainWindow::EndSession(bool ending) {
    if (!ending)
        return;
    FreezeSettings();
    m_face.Quit();
}

void MainWindow::sbtn_miniClick() {
    m_face.HideWindow();
}

void MainWindow::pm_ExitClick() {
    m_face.CloseWindow();
}

void MainWindow::pm_AboutClick() {
    m_face.ShowMessage(kAboutText);
}

void MainWindow::pm_AutoLoginClick() {
    m_options.autoLogin = !m_options.autoLogin;
    ShowOptions();
}

void MainWindow::pm_HideOnStartupClick() {
    m_options.hideOnStartup = !m_options.hideOnStartup;
    ShowOptions();
}

void MainWindow::pm_ProtocolClick(Protocol item) {
    // Clicking the checked item unchecks it, leaving none checked.
    m_options.protocol = m_options.protocol == item ? Protocol::None : item;
    ShowOptions();
}

void MainWindow::ShowOptions() {
    m_face.ShowOptions(m_options);
}

void MainWindow::TrayIconDblClick() {
    ShowMainWindow();
}

void MainWindow::pm_OpenQuorvelClick() {
    ShowMainWindow();
}

void MainWindow::RegisterShowHotKey() {
    HotKeyAtom = platform::GlobalAddAtom(kHotKeyAtomName);
    // Another program, or an earlier copy, may hold the key: it then does nothing.
    m_face.RegisterHotKey(HotKeyAtom, kModWin, kVirtualKeyQ);
}

void MainWindow::UnregisterShowHotKey() {
    m_face.UnregisterHotKey(HotKeyAtom);
    platform::GlobalDeleteAtom(static_cast<std::uint16_t>(HotKeyAtom & 0xFFFF));
}

void MainWindow::WMHotKey(std::uint32_t id) {
    if (id == HotKeyAtom)
        ShowMainWindow();
}

} // namespace app
