#include "other_process.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform_tests {

namespace {

const char kSetpriv[] = "/usr/bin/setpriv";

} // namespace

std::string WhyNoOtherUser() {
    if (geteuid() != 0)
        return "acting as another user needs root";
    if (access(kSetpriv, X_OK) != 0)
        return "setpriv is missing";
    return {};
}

Run RunProgram(const std::vector<std::string>& args) {
    std::vector<std::string> command = args;
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    Run run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, std::size_t(n));
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    close(out[0]);
    return run;
}

Run RunAsNobody(const std::vector<std::string>& args) {
    std::vector<std::string> command{kSetpriv, "--reuid=" + std::to_string(kNobody),
                                     "--regid=" + std::to_string(kNobody), "--clear-groups"};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command);
}

HoldingChild::HoldingChild(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        const char answer = take() ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    m_held = m_pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
}

HoldingChild::~HoldingChild() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace platform_tests
