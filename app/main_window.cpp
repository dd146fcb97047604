#include "app/main_window.h"

#include "app/settings.h"
#include "launch/putty_command.h"
#include "platform/atom.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/secure_wipe.h"
#include "sessions/session_store.h"

#include <algorithm>

namespace app {

namespace {

constexpr const char* kVersionCaption = "Quorvel V.0.1.8";
constexpr const char* kAboutText = "V.0.1.8\r\rhttps://quorvel.example.org/";

constexpr const char* kHotKeyAtomName = "Quorvel_HOTKEY";
// The Q key, in the numbering of the key codes in face.h.
constexpr unsigned kVirtualKeyQ = 81;

std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

const char* ProtocolName(Protocol protocol) {
    switch (protocol) {
    case Protocol::Raw:
        return "raw";
    case Protocol::Telnet:
        return "telnet";
    case Protocol::Rlogin:
        return "rlogin";
    case Protocol::SSH:
        return "ssh";
    case Protocol::None:
        break;
    }
    return "";
}

} // namespace

std::string DefaultErrorText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

MainWindow::MainWindow(Face& face, Launcher launcher)
    : m_face(face)
    , m_launch(launcher ? std::move(launcher) : Launcher(platform::StartProcess))
    , m_loginDialog(*this) {}

void MainWindow::FormCreate(const std::vector<std::string>& arguments) {
    try {
        ReadSettings();
    } catch (const std::exception& error) {
        // Only the write of a newly chosen PuTTY path can fail here: the rest of start-up
        // is skipped and the program runs on with what it has.
        m_face.ReportError(error);
        return;
    }
    RefreshSessions();
    m_startedHidden = m_hideOnStartup;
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
        if (AsciiLower(argument) == "beep")
            ShowMainWindow();
}

void MainWindow::ReadSettings() {
    platform::ProfileFile settings(SettingsFilePath());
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
    m_face.SetGeometry(geometry);
    m_autoLogin = settings.ReadBool("S-OPTION", "AutoLogin", false);
    m_hideOnStartup = settings.ReadBool("S-OPTION", "HideOnStartup", false);
    ShowOptions();
}

void MainWindow::ShowMainWindow() {
    m_face.ShowWindow();
}

void MainWindow::FormHide() {
    const WindowGeometry geometry = m_face.Geometry();
    platform::ProfileFile settings(SettingsFilePath());
    settings.WriteInteger("LOCATION", "Width", geometry.width);
    settings.WriteInteger("LOCATION", "Height", geometry.height);
    settings.WriteInteger("LOCATION", "Left", geometry.left);
    settings.WriteInteger("LOCATION", "Top", geometry.top);
    // A hidden window forgets what was typed into its list.
    if (!Filter().empty())
        ApplyFilter("", false);
}

void MainWindow::FormCloseQuery() {
    const WindowGeometry geometry = m_face.Geometry();
    {
        platform::ProfileFile settings(SettingsFilePath());
        settings.WriteString("PROGRAM", "PUTTY", PuttyPath);
        settings.WriteInteger("LOCATION", "Width", geometry.width);
        settings.WriteInteger("LOCATION", "Height", geometry.height);
        settings.WriteInteger("LOCATION", "Left", geometry.left);
        settings.WriteInteger("LOCATION", "Top", geometry.top);
        settings.WriteBool("S-OPTION", "AutoLogin", m_autoLogin);
        settings.WriteBool("S-OPTION", "HideOnStartup", m_hideOnStartup);
    }
    UnregisterShowHotKey();
}

void MainWindow::FormKeyDown(int key) {
    if (key == kKeyF5)
        RefreshSessions();
    if (key == kKeyEscape)
        m_face.HideWindow();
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
    m_autoLogin = !m_autoLogin;
    ShowOptions();
}

void MainWindow::pm_HideOnStartupClick() {
    m_hideOnStartup = !m_hideOnStartup;
    ShowOptions();
}

void MainWindow::pm_ProtocolClick(Protocol item) {
    // Clicking the checked item unchecks it, leaving none checked.
    m_protocol = m_protocol == item ? Protocol::None : item;
    ShowOptions();
}

void MainWindow::ShowOptions() {
    m_face.ShowOptions(m_autoLogin, m_hideOnStartup, m_protocol);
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

void MainWindow::cb_FastOpenClick(const std::string& text) {
    if (text.empty())
        return;
    m_face.AddToHistory(text);
    LaunchPutty(text, "", "", true);
}

void MainWindow::pm_NewClick() {
    LaunchPutty("", "", "", false);
}

void MainWindow::LaunchPutty(const std::string& target, const std::string& user,
                             const std::string& password, bool hostMode) {
    // Whether PuTTY takes the password depends on the session's protocol.
    std::string protocol;
    if (!hostMode && !password.empty()) {
        try {
            protocol = ReadSessionValue(target, "Protocol").value_or("");
        } catch (const platform::Error&) {
            // A value PuTTY cannot read as text is one it ignores: its default, SSH.
        }
    }
    PuttyCommand command = BuildPuttyCommand(PuttyPath, target, user, password, hostMode,
                                             ProtocolName(m_protocol), protocol);
    if (const auto* refusal = std::get_if<Refusal>(&command)) {
        m_face.ShowMessage(refusal->reason);
        return;
    }
    auto& start = std::get<platform::ProcessCommand>(command);
    // A failed start is not reported: the user sees that no PuTTY window came up.
    m_launch(start);
    platform::SecureWipe(start.secret);
    platform::SecureWipe(start.commandLine);
}

} // namespace app
