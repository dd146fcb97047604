/*
 * Starts an Xvfb with -displayfd, so the server writes the display number it chose into a pipe.
 * The number is read up to its newline and becomes ":N" in DISPLAY. The child is then held by a
 * ChildProcess member.
 */
#include "support/xvfb.h"

#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

extern char** environ;

namespace testing_support {

Xvfb::Xvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",  "0",
                          "1280x800x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes its copy of the read end, so only this process reads the pipe.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // After this close, Xvfb holds the only write end; if it exits without writing, read returns 0
    // instead of blocking.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start Xvfb");
    }
    m_server = ChildProcess(pid);
    std::string number;
    char c;
    // One byte at a time up to the newline; an empty result means Xvfb reported nothing.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not report its display");
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
}

} // namespace testing_support
