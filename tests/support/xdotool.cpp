/*
 * Runs xdotool as a child whose stdout is a pipe, reads that pipe to end-of-file, then reaps the
 * child to get its exit status.
 */
#include "support/xdotool.h"

#include "support/spawn.h"

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::pair<int, std::string> RunXdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = Spawn(args, {.stdoutFd = fds[1]});
    // The parent's write end must be closed, or read would never see end-of-file while this
    // process still holds it open.
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace testing_support
