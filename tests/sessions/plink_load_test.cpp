// PuTTY itself loads a session that the store copied: Debian's plink opens the copy
// and connects to a listener of the test's own on 127.0.0.1. Only ever 127.0.0.1: the
// original session points at a host that is never contacted, and plink is never run
// on it.

#include "sessions/session_store.h"

#include "platform/registry.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

// A TCP listener on 127.0.0.1 at a port the system picks.
class LoopbackListener {
public:
    LoopbackListener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_fd, 4) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int port() const { return m_port; }

    // Whether a connection arrived within `milliseconds`.
    bool Accept(int milliseconds)
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, milliseconds) != 1)
            return false;
        const int connection = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return false;
        close(connection);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// plink with stdin, stdout and stderr on /dev/null and the test's environment.
class Plink {
public:
    explicit Plink(const std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                             0);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Plink()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

bool PlinkInstalled()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (access((std::string(dir) + "/plink").c_str(), X_OK) == 0)
            return true;
    return false;
}

TEST(PlinkLoadsACopiedSession, ConnectsToTheCopysHost)
{
    ASSERT_TRUE(PlinkInstalled()) << "plink (Debian package putty-tools) is needed";
    TestHome home;
    LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);

    // Saved the way PuTTY for Unix saves it, under its own file name; 10.0.0.99 is
    // never contacted.
    const std::string original = "Present=1\nHostName=10.0.0.99\nLogType=0\nProtocol=raw\n"
                                 "PortNumber=9\nCloseOnExit=1\nWarnOnClose=1\nTermWidth=80\n";
    WriteFile(home.sessionsDir() + "/Bob%27s%20box", original);

    const std::string copy = "Bob's copy+1";
    ASSERT_EQ(MoveSession("Bob's box", copy, false), MoveResult::Moved);
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.OpenKey(SessionKeyPath(copy), false));
        registry.WriteString("HostName", "127.0.0.1");
        registry.WriteString("PortNumber", std::to_string(listener.port()));
    }
    const std::string copyFile = home.sessionsDir() + "/Bob%27s%20copy+1";
    const std::string copied = ReadFile(copyFile);
    ASSERT_EQ(copied.find("HostName="), copied.find("HostName=127.0.0.1\n")) << copied;
    ASSERT_EQ(copied.find("PortNumber="),
              copied.find("PortNumber=" + std::to_string(listener.port()) + "\n"))
        << copied;
    ASSERT_EQ(copied.find("10.0.0.99"), std::string::npos) << copied;
    ASSERT_EQ(ReadFile(home.sessionsDir() + "/Bob%27s%20box"), original);

    Plink plink({"plink", "-load", copy, "-batch"});
    ASSERT_TRUE(plink.started());
    EXPECT_TRUE(listener.Accept(15000)) << "plink -load did not connect to 127.0.0.1:"
                                        << listener.port();
}

} // namespace
