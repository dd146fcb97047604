// The whole program as a new user tries it: the built quorvel, copied into a directory
// of its own with a settings file that names the recording stand-in as PuTTY, on Xvfb
// with trayer as the tray, a few saved sessions, and nothing but xdotool's keyboard and
// mouse to drive it.

#include "platform/protect.h"
#include "support/program_copy.h"
#include "support/spawn.h"
#include "support/test_home.h"
#include "support/xdotool.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace testing_support;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kTitle = "Quorvel V.0.1.8";

void Do(const std::vector<std::string>& args) {
    const auto [status, out] = RunXdotool(args);
    ASSERT_EQ(status, 0) << "xdotool " << args.front() << " failed: " << out;
}

// Waits until `check` holds, for up to `seconds`.
template <typename Check> bool WaitFor(Check check, double seconds = 10) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!check()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry WindowGeometry(const std::string& window) {
    // --shell prints X=, Y=, WIDTH=, HEIGHT= lines.
    Geometry geometry;
    for (const std::string& line :
         Lines(RunXdotool({"getwindowgeometry", "--shell", window}).second)) {
        const auto value = [&](const char* name) {
            return line.starts_with(name) ? std::optional(std::stoi(line.substr(std::strlen(name))))
                                          : std::nullopt;
        };
        if (auto v = value("X="))
            geometry.x = *v;
        if (auto v = value("Y="))
            geometry.y = *v;
        if (auto v = value("WIDTH="))
            geometry.width = *v;
        if (auto v = value("HEIGHT="))
            geometry.height = *v;
    }
    return geometry;
}

std::vector<std::string> VisibleMainWindows() {
    return Lines(
        RunXdotool({"search", "--onlyvisible", "--name", std::string("^") + kTitle + "$"}).second);
}

// The arguments of each recorded start of the stand-in.
std::vector<std::vector<std::string>> Launches(const std::string& record) {
    std::vector<std::vector<std::string>> launches;
    for (const std::string& line : Lines(ReadFile(record))) {
        if (line == "run")
            launches.emplace_back();
        else if (!launches.empty() && line != "end")
            launches.back().push_back(line);
    }
    return launches;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt would otherwise look for a tray on the user's session bus.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_trayer = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                          "--width", "100", "--height", "24"});
        appDir = home.root() + "/app";
        settingsPath = appDir + "/Quorvel.ini";
        record = home.root() + "/record";
        setenv("QUORVEL_RECORD", record.c_str(), 1);
    }

    void TearDown() override {
        for (pid_t pid : {m_quorvel, m_trayer})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    }

    void StartQuorvel(SpawnOutput output = {}) {
        m_quorvel = testing_support::Spawn({appDir + "/quorvel"}, output);
    }

    pid_t QuorvelPid() const { return m_quorvel; }

    // Ends the program as the session manager would; its exit status, or nothing.
    std::optional<int> StopQuorvel() {
        kill(m_quorvel, SIGTERM);
        return WaitForExit(10);
    }

    // Waits for the program to end by itself; its exit status, or nothing.
    std::optional<int> WaitForExit(double seconds) {
        int status = 0;
        const bool ended =
            WaitFor([&] { return waitpid(m_quorvel, &status, WNOHANG) == m_quorvel; }, seconds);
        if (!ended)
            return std::nullopt;
        m_quorvel = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The tray icon: the program's small window inside the tray strip along the top, once
    // it is mapped there.
    std::optional<Geometry> TrayIcon() {
        for (const std::string& window :
             Lines(RunXdotool({"search", "--onlyvisible", "--pid", std::to_string(m_quorvel)})
                       .second)) {
            const Geometry g = WindowGeometry(window);
            if (g.width > 0 && g.width <= 32 && g.height <= 32 && g.y < 24 && g.x > 1100)
                return g;
        }
        return std::nullopt;
    }

    // Whether the tray menu is open: a tall window of the program's own beside the tray.
    bool TrayMenuShown() {
        for (const std::string& window :
             Lines(RunXdotool({"search", "--onlyvisible", "--pid", std::to_string(m_quorvel)})
                       .second)) {
            const Geometry g = WindowGeometry(window);
            if (g.x > 900 && g.y < 50 && g.width >= 100 && g.height >= 150)
                return true;
        }
        return false;
    }

    // A right-click on the tray icon, made again while no menu opens: an icon mapped into
    // the tray strip may not have been handed its events yet when a loaded machine is slow
    // to finish docking it, and a click it missed opens nothing.
    void OpenTrayMenu() {
        std::optional<Geometry> icon;
        ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon()).has_value(); }, 30))
            << "the tray icon did not appear";
        Do({"mousemove", std::to_string(icon->x + icon->width / 2),
            std::to_string(icon->y + icon->height / 2)});
        bool shown = false;
        for (int click = 0; click < 3 && !shown; ++click) {
            Do({"click", "3"});
            shown = WaitFor([&] { return TrayMenuShown(); }, 10);
        }
        ASSERT_TRUE(shown) << "the tray menu did not open";
        // The menu opens under the pointer, which would pick the item it rests on; out of
        // the way, it leaves the choice to the keyboard, which the menu has grabbed.
        Do({"mousemove", "100", "700"});
    }

    TestHome home;
    Xvfb xvfb;
    std::string appDir;
    std::string settingsPath;
    std::string record;

private:
    pid_t m_trayer = -1;
    pid_t m_quorvel = -1;
};

// What /proc/<pid>/<what> holds ("cmdline", "environ"): NUL-separated strings.
std::string ProcFile(pid_t pid, const char* what) {
    return ReadFile("/proc/" + std::to_string(pid) + "/" + what);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(EndToEnd, StoredPasswordReachesOnlyPuttysPipe) {
    const std::string password = "Qv7-Secret-Zebra!93#kq";
    // Stored as the login dialog stores it, under the key of this home.
    WriteFile(home.sessionsDir() + "/web",
              "HostName=127.0.0.1\nUserName=alice\nUserPW=" + platform::Protect(password) + "\n");
    InstallProgram(QUORVEL_PROGRAM, appDir,
                   std::string("[PROGRAM]\nPUTTY=") + kPuttyRecorder +
                       "\n[S-OPTION]\nAutoLogin=1\nHideOnStartup=0\n");
    const std::string holdPath = home.root() + "/putty.pid";
    setenv("QUORVEL_RECORD_HOLD", holdPath.c_str(), 1);
    const std::string outPath = home.root() + "/quorvel.out";
    const std::string errPath = home.root() + "/quorvel.err";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_TRUE(out >= 0 && err >= 0);
    StartQuorvel({.stdoutFd = out, .stderrFd = err});
    close(out);
    close(err);
    unsetenv("QUORVEL_RECORD_HOLD");

    // Open the one session from the list: Auto-Login starts PuTTY with the stored login.
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleMainWindows()).empty(); }))
        << "the main window did not come up";
    const Geometry start = WindowGeometry(windows.front());
    Do({"mousemove", std::to_string(start.x + 40), std::to_string(start.y + 60)});
    Do({"click", "1"});
    Do({"key", "Home", "Return"});
    ASSERT_TRUE(WaitFor([&] { return !Lines(ReadFile(holdPath)).empty(); }))
        << "the session did not start PuTTY";
    const pid_t putty = std::stoi(Lines(ReadFile(holdPath)).front());

    // PuTTY got the password, through the pipe it reads as -pwfile.
    const std::string recorded = ReadFile(record);
    EXPECT_EQ(Occurrences(recorded, password), 1u) << recorded;
    EXPECT_NE(recorded.find("\npwfile:" + password + "\n"), std::string::npos) << recorded;
    const std::string cmdline = ProcFile(putty, "cmdline");
    EXPECT_NE(cmdline.find(std::string("-pwfile\0/dev/fd/", 15)), std::string::npos) << cmdline;
    const std::string fd = fs::read_symlink("/proc/" + std::to_string(putty) + "/fd/3").string();
    EXPECT_TRUE(fd.starts_with("pipe:")) << fd;

    // Nowhere else: not in either process's arguments or environment ...
    for (const pid_t pid : {putty, QuorvelPid()})
        for (const char* what : {"cmdline", "environ"})
            EXPECT_EQ(ProcFile(pid, what).find(password), std::string::npos) << what;
    kill(-putty, SIGKILL); // its session: the shell and its sleep
    const std::optional<int> status = StopQuorvel();
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";

    // ... nor in what the program printed, nor in any file of the home but the record.
    for (const std::string& path : {outPath, errPath})
        EXPECT_EQ(ReadFile(path).find(password), std::string::npos) << path;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home.root())) {
        if (!entry.is_regular_file() || entry.path() == record)
            continue;
        ++files;
        EXPECT_EQ(ReadFile(entry.path().string()).find(password), std::string::npos)
            << entry.path();
    }
    // The key, the session, the settings and the two outputs at least were looked at.
    EXPECT_GE(files, 5);
}

TEST_F(EndToEnd, NewUserListsConnectsHidesAndCloses) {
    // Sessions as PuTTY for Unix saves them, with a stored login each so that opening one
    // goes straight to PuTTY once Auto-Login is on.
    const std::pair<const char*, const char*> sessions[] = {
        {"Zeta", "HostName=z.example\nUserName=zoe\nUserPW=pw-z\n"},
        {"alpha%20one", "HostName=a.example\nUserName=alice\nUserPW=pw-a\n"},
        {"db+cache", "HostName=d.example\nUserName=dan\nUserPW=pw-d\n"},
        {"Bob%27s%20box", "HostName=b.example\nUserName=bob\nUserPW=pw-b\n"},
    };
    for (const auto& [file, content] : sessions)
        WriteFile(home.sessionsDir() + "/" + file, content);
    InstallProgram(QUORVEL_PROGRAM, appDir,
                   std::string("[PROGRAM]\nPUTTY=") + kPuttyRecorder + "\n");

    StartQuorvel();
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleMainWindows()).empty(); }))
        << "the main window did not come up";
    const std::string window = windows.front();
    const Geometry start = WindowGeometry(window);

    // Quick connect: click into the box, replace its text, Enter.
    Do({"mousemove", std::to_string(start.x + 60), std::to_string(start.y + 14)});
    Do({"click", "1"});
    Do({"key", "ctrl+a"});
    Do({"type", "--delay", "5", "telnet://127.0.0.1:2323"});
    Do({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Launches(record).size() == 1; }))
        << "Enter in the quick-connect box did not start PuTTY";
    EXPECT_EQ(Launches(record)[0],
              (std::vector<std::string>{"arg:-telnet", "arg:-P", "arg:2323", "arg:127.0.0.1"}));

    // Options > Auto-Login from the tray menu: up from the bottom past "&Close" and "About"
    // to "Options", into it, and its first item.
    OpenTrayMenu();
    Do({"key", "--delay", "50", "Up", "Up", "Up", "Right", "Return"});

    // The list: each entry in turn, from the top, opens its session with the stored login,
    // so the starts show the list's entries and their order.
    Do({"mousemove", std::to_string(start.x + 40), std::to_string(start.y + 60)});
    Do({"click", "1"});
    Do({"key", "Home", "Return"});
    for (int i = 0; i < 3; ++i)
        Do({"key", "Down", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Launches(record).size() == 5; }))
        << "opening the four listed sessions started PuTTY " << Launches(record).size() - 1
        << " times";
    const std::pair<const char*, const char*> opened[] = {
        {"alpha one", "alice"}, {"Bob's box", "bob"}, {"db+cache", "dan"}, {"Zeta", "zoe"}};
    const auto launches = Launches(record);
    for (int i = 0; i < 4; ++i) {
        const auto& launch = launches[std::size_t(i) + 1];
        ASSERT_EQ(launch.size(), 7u);
        EXPECT_EQ(launch[1], std::string("arg:") + opened[i].first);
        EXPECT_EQ(launch[3], std::string("arg:") + opened[i].second);
        EXPECT_EQ(launch[6], std::string("pwfile:pw-") + opened[i].second[0]);
        EXPECT_EQ(
            std::vector(launch.begin(), launch.begin() + 5),
            (std::vector<std::string>{"arg:-load", launch[1], "arg:-l", launch[3], "arg:-pwfile"}));
    }

    // Sessions change on disk; F5 in the window refreshes the list and the tray's
    // "&Sessions" submenu, whose items then open the sessions now in their places: the
    // third item, once "db+cache", is "Carol", and a fifth item is new.
    fs::remove(home.sessionsDir() + "/db+cache");
    WriteFile(home.sessionsDir() + "/Carol", "HostName=c.example\nUserName=carol\nUserPW=pw-c\n");
    WriteFile(home.sessionsDir() + "/eve", "HostName=e.example\nUserName=eve\nUserPW=pw-e\n");
    // The window has the keyboard still; a second click on the list this soon would be
    // a double-click, which opens the selected session.
    Do({"key", "F5"});
    for (const int down : {2, 4}) {
        // Down to "&Sessions" (the third item), into it, and down to the item.
        OpenTrayMenu();
        Do({"key", "--delay", "50", "Down", "Down", "Down", "Right"});
        for (int i = 0; i < down; ++i)
            Do({"key", "--delay", "50", "Down"});
        Do({"key", "Return"});
        ASSERT_TRUE(WaitFor([&] { return !TrayMenuShown(); }));
    }
    ASSERT_TRUE(WaitFor([&] { return Launches(record).size() == 7; }))
        << "two picks from the submenu started PuTTY " << Launches(record).size() - 5 << " times";
    EXPECT_EQ(Launches(record)[5][1], "arg:Carol");
    EXPECT_EQ(Launches(record)[6][1], "arg:Zeta");

    // Esc hides the window and writes where it stands and its size.
    Do({"windowmove", window, "300", "200"});
    Do({"windowsize", window, "180", "320"});
    ASSERT_TRUE(WaitFor([&] {
        const Geometry g = WindowGeometry(window);
        return g.x == 300 && g.y == 200 && g.width == 180 && g.height == 320;
    }));
    Do({"mousemove", "340", "300"});
    Do({"click", "1"});
    Do({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return VisibleMainWindows().empty(); }))
        << "Esc did not hide the window";
    const std::string geometry = "[LOCATION]\nWidth=180\nHeight=320\nLeft=300\nTop=200\n";
    // The window is off the screen before its four values are all written.
    EXPECT_TRUE(WaitFor([&] { return ReadFile(settingsPath).find(geometry) != std::string::npos; }))
        << ReadFile(settingsPath);

    // "&Close" from the tray menu ends the program, which writes every setting in order.
    OpenTrayMenu();
    Do({"key", "c"});
    const std::optional<int> status = WaitForExit(10);
    ASSERT_TRUE(status.has_value()) << "\"&Close\" did not end the program";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadFile(settingsPath), std::string("[PROGRAM]\nPUTTY=") + kPuttyRecorder + "\n" +
                                          geometry + "[S-OPTION]\nAutoLogin=1\nHideOnStartup=0\n");
}

// Typing into the list narrows it to the sessions holding every word; Enter opens the one
// left, whichever entry the click into the list had selected.
TEST_F(EndToEnd, TypingIntoTheListFiltersItAndEnterOpensTheMatch) {
    const std::pair<const char*, const char*> sessions[] = {
        {"alpha%20one", "HostName=a.example\nUserName=alice\nUserPW=pw-a\n"},
        {"Bob%27s%20box", "HostName=b.example\nUserName=bob\nUserPW=pw-b\n"},
        {"box-office", "HostName=o.example\nUserName=otto\nUserPW=pw-o\n"},
        {"db+cache", "HostName=d.example\nUserName=dan\nUserPW=pw-d\n"},
    };
    for (const auto& [file, content] : sessions)
        WriteFile(home.sessionsDir() + "/" + file, content);
    InstallProgram(QUORVEL_PROGRAM, appDir,
                   std::string("[PROGRAM]\nPUTTY=") + kPuttyRecorder +
                       "\n[S-OPTION]\nAutoLogin=1\n");
    StartQuorvel();
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleMainWindows()).empty(); }))
        << "the main window did not come up";
    const Geometry start = WindowGeometry(windows.front());
    Do({"mousemove", std::to_string(start.x + 40), std::to_string(start.y + 40)});
    Do({"click", "1"});
    Do({"type", "--delay", "20", "BOX s"});
    Do({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Launches(record).size() == 1; }))
        << "Enter on the filtered list did not start PuTTY";
    const auto launch = Launches(record).front();
    ASSERT_GE(launch.size(), 4u);
    EXPECT_EQ(std::vector(launch.begin(), launch.begin() + 4),
              (std::vector<std::string>{"arg:-load", "arg:Bob's box", "arg:-l", "arg:bob"}));
}

// Logging out without a session manager sends SIGTERM: an option changed through the tray
// menu while the window stayed hidden is saved, and the meeting place is cleared.
TEST_F(EndToEnd, HiddenInTheTrayAChangedOptionSurvivesTheEndOfTheSession) {
    InstallProgram(QUORVEL_PROGRAM, appDir,
                   std::string("[PROGRAM]\nPUTTY=") + kPuttyRecorder +
                       "\n[S-OPTION]\nHideOnStartup=1\n");
    StartQuorvel();
    OpenTrayMenu();
    Do({"key", "--delay", "50", "Up", "Up", "Up", "Right", "Return"});
    ASSERT_TRUE(WaitFor([&] { return !TrayMenuShown(); }));
    EXPECT_TRUE(VisibleMainWindows().empty());
    const auto sockets = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(home.root()))
            if (entry.is_socket())
                found.push_back(entry.path().string());
        return found;
    };
    ASSERT_EQ(sockets().size(), 1u) << "the running copy's socket";

    const std::optional<int> status = StopQuorvel();
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the program";
    EXPECT_EQ(*status, 0);
    EXPECT_NE(ReadFile(settingsPath).find("[S-OPTION]\nHideOnStartup=1\nAutoLogin=1\n"),
              std::string::npos)
        << ReadFile(settingsPath);
    EXPECT_TRUE(sockets().empty());
}

} // namespace
