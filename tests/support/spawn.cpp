#include "support/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>

extern char** environ;

namespace testing_support {

pid_t Spawn(const std::vector<std::string>& args, SpawnOutput output) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output.stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, output.stdoutFd, 1);
    else if (output.quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (output.stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, output.stderrFd, 2);
    else if (output.quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

} // namespace testing_support
