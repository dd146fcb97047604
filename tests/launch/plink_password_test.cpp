// Debian's plink, started the way the program starts PuTTY, logs in to an SSH server of
// the test's own on 127.0.0.1: the password it sends is the one handed over through
// the inherited pipe, and no process ever had it among its arguments.

#include "launch/putty_command.h"
#include "platform/process.h"

#include "support/plink.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long anything here may take before the test gives up on it.
constexpr auto kPatience = std::chrono::seconds(20);

template <typename Condition> bool WaitFor(Condition done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// tests/support/ssh_password_server.py, run by Debian's own python3: that is the one
// python3-paramiko is installed for, and a python3 found earlier on PATH may lack it.
class SshPasswordServer {
public:
    SshPasswordServer(const std::string& logPath, const std::string& password) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0)
            return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> args{"/usr/bin/python3", QUORVEL_SSH_PASSWORD_SERVER, logPath,
                                      password};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];

        // The port, then the host key's fingerprint, each on a line.
        std::string text;
        const auto deadline = Clock::now() + kPatience;
        while (m_pid > 0 && std::count(text.begin(), text.end(), '\n') < 2 &&
               Clock::now() < deadline) {
            pollfd ready{out[0], POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(out[0]);
        std::istringstream lines(text);
        lines >> m_port >> m_fingerprint;
    }

    ~SshPasswordServer() {
        if (m_stdin >= 0)
            close(m_stdin);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    SshPasswordServer(const SshPasswordServer&) = delete;
    SshPasswordServer& operator=(const SshPasswordServer&) = delete;

    // 0 when the server did not come up.
    int port() const { return m_port; }
    // "SHA256:" and base64, the form PuTTY takes in SSHManualHostKeys.
    const std::string& fingerprint() const { return m_fingerprint; }
    // Lets the sessions the server holds open end.
    void Release() { EXPECT_EQ(write(m_stdin, "\n", 1), 1); }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
    std::string m_fingerprint;
};

// StartProcess gives PuTTY our stdin. From a terminal, plink would read what is typed
// there and send it to the server; /dev/null makes the run the same however the test
// was started.
class StdinFromDevNull {
public:
    StdinFromDevNull()
        : m_saved(fcntl(0, F_DUPFD_CLOEXEC, 3)) {
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(null, 0);
        close(null);
    }
    ~StdinFromDevNull() {
        if (m_saved >= 0) {
            dup2(m_saved, 0);
            close(m_saved);
        }
    }
    StdinFromDevNull(const StdinFromDevNull&) = delete;
    StdinFromDevNull& operator=(const StdinFromDevNull&) = delete;

private:
    int m_saved;
};

// Our children running plink that have not ended; a zombie waiting for StartProcess's
// reaper has ended.
std::vector<pid_t> RunningPlinks() {
    std::vector<pid_t> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (comm) state ppid ...", where comm may hold blanks and parentheses.
        const std::string stat = ReadFile(it->path() / "stat");
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (stat.substr(open + 1, close - open - 1) == "plink" && parent == getpid() &&
            state != 'Z')
            found.push_back(std::stoi(name));
    }
    return found;
}

// Whatever plink a failed check left behind is ended with the test.
struct PlinkCleanup {
    ~PlinkCleanup() {
        for (pid_t pid : RunningPlinks())
            kill(pid, SIGKILL);
    }
};

std::vector<std::string> SplitAtNul(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, '\0');)
        parts.push_back(part);
    return parts;
}

struct LoginCase {
    const char* what;
    std::string serverPassword, storedPassword;
    // The server's log: each password offered, and "session" when the login succeeded.
    std::string log;
};

const LoginCase kLoginCases[] = {
    {"the right password", "s3cret pass", "s3cret pass", "alice\ts3cret pass\nsession\n"},
    {"blanks at both ends, quotes and a backslash", " p\"a's\\s ", " p\"a's\\s ",
     "alice\t p\"a's\\s \nsession\n"},
    {"a wrong password, refused after its one try", "s3cret pass", "wrong", "alice\twrong\n"},
};

TEST(PlinkPassword, TheStoredPasswordReachesTheServerThroughThePipeOnly) {
    for (const auto& c : kLoginCases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        StdinFromDevNull stdinFromDevNull;
        PlinkCleanup cleanup;
        const std::string logPath = home.root() + "/server.log";
        SshPasswordServer server(logPath, c.serverPassword);
        ASSERT_NE(server.port(), 0);
        ASSERT_EQ(server.fingerprint().rfind("SHA256:", 0), 0u) << server.fingerprint();

        // Saved as PuTTY for Unix saves "pw test". The host key is listed in the session,
        // so plink checks it without asking anyone and needs no "-batch", which the
        // command has no place for: the GUI putty, which the program normally starts,
        // has no such option and takes the same setting.
        WriteFile(home.sessionsDir() + "/pw%20test",
                  "Present=1\nHostName=127.0.0.1\nProtocol=ssh\nPortNumber=" +
                      std::to_string(server.port()) +
                      "\nSSHManualHostKeys=" + server.fingerprint() + "\n");

        // plink rather than putty: the same login code, with no X server needed.
        const auto command = std::get<platform::ProcessCommand>(BuildPuttyCommand(
            "/usr/bin/plink", "pw test", "alice", c.storedPassword, false, "ssh", "ssh"));
        for (const auto& arg : command.argv)
            EXPECT_EQ(arg.find(c.storedPassword), std::string::npos) << arg;
        ASSERT_TRUE(platform::StartProcess(command));

        if (c.log.ends_with("session\n")) {
            // The server holds the session open until released, so plink is still
            // running and its arguments can be read as every other process sees them.
            const auto loggedIn = [&] { return ReadFile(logPath).ends_with("session\n"); };
            WaitFor([&] { return loggedIn() || RunningPlinks().empty(); });
            ASSERT_TRUE(loggedIn()) << "server log:\n" << ReadFile(logPath);
            const auto running = RunningPlinks();
            ASSERT_EQ(running.size(), 1u);
            const auto cmdline = ReadFile("/proc/" + std::to_string(running.front()) + "/cmdline");
            EXPECT_EQ(cmdline.find(c.storedPassword), std::string::npos);
            const auto args = SplitAtNul(cmdline);
            ASSERT_EQ(args.size(), command.argv.size()) << cmdline;
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (command.argv[i] == platform::kSecretFileArgument)
                    EXPECT_TRUE(std::regex_match(args[i], std::regex("/dev/fd/[0-9]+"))) << args[i];
                else
                    EXPECT_EQ(args[i], command.argv[i]);
            }
            server.Release();
        }
        EXPECT_TRUE(WaitFor([] { return RunningPlinks().empty(); }))
            << "plink still running; server log:\n"
            << ReadFile(logPath);
        EXPECT_EQ(ReadFile(logPath), c.log);
    }
}

// PuTTY refuses a password for any protocol but SSH and then starts nothing: a session
// of each protocol, opened with a stored password, still connects.
TEST(PlinkPassword, SessionOfEveryProtocolConnectsWithAStoredPassword) {
    // supdup too is refused a password, but plink has no SUPDUP at all.
    const std::optional<std::string> protocols[] = {"telnet", "raw", "rlogin",    "ssh-connection",
                                                    "ssh",    "RAW", std::nullopt};
    for (const auto& protocol : protocols) {
        SCOPED_TRACE(protocol.value_or("none"));
        TestHome home;
        StdinFromDevNull stdinFromDevNull;
        PlinkCleanup cleanup;
        testing_support::LoopbackListener listener;
        ASSERT_NE(listener.port(), 0);
        const std::string port = "PortNumber=" + std::to_string(listener.port()) + "\n";
        WriteFile(home.sessionsDir() + "/s",
                  "Present=1\nHostName=127.0.0.1\n" + port +
                      (protocol ? "Protocol=" + *protocol + "\n" : std::string()));
        // PuTTY's default protocol ignores the session's port; plink then takes the
        // default one's from Default Settings.
        WriteFile(home.sessionsDir() + "/Default%20Settings", "Protocol=ssh\n" + port);
        const auto built = BuildPuttyCommand("/usr/bin/plink", "s", "alice", "s3cret", false, "ssh",
                                             protocol.value_or(""));
        const auto* command = std::get_if<platform::ProcessCommand>(&built);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(platform::StartProcess(*command));
        EXPECT_TRUE(listener.Accept(20000)) << "plink did not connect";
    }
}

} // namespace
