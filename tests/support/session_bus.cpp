#include "support/session_bus.h"

#include "support/spawn.h"
#include "support/test_home.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace {

// The first line the descriptor gives, newline removed; what came before the writer
// closed it when it does so first. A signal that interrupts the read does not end it.
std::string ReadLine(int fd) {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

SessionBus::SessionBus(const std::string& dir) {
    // The session type, without the standard service directories of the session
    // configuration: a portal installed on the machine must never answer a test.
    const std::string config = dir + "/bus.conf";
    WriteFile(config, "<busconfig>\n"
                      "  <type>session</type>\n"
                      "  <listen>unix:dir=" +
                          dir +
                          "</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n");
    // A daemon that ends before it says where it listens (as one did on a loaded machine)
    // is started again; what it said on stderr goes with the error otherwise.
    const std::string log = dir + "/bus.log";
    for (int attempt = 0; attempt < 3 && m_address.empty(); ++attempt) {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        const int errors = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        m_daemon = ChildProcess(Spawn({"dbus-daemon", "--config-file=" + config, "--nofork",
                                       "--nopidfile", "--print-address=1"},
                                      {.stdoutFd = fds[1], .stderrFd = errors}));
        close(fds[1]);
        if (errors >= 0)
            close(errors);
        m_address = ReadLine(fds[0]);
        close(fds[0]);
    }
    if (m_address.empty())
        throw std::runtime_error("dbus-daemon did not report its address: " + ReadFile(log));
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

SessionBus::~SessionBus() {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace testing_support
