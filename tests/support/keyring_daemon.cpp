#include "support/keyring_daemon.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace {

bool SecretServiceOnBus() {
    const auto reply =
        CommandOutput("gdbus call --session --dest org.freedesktop.DBus "
                      "--object-path /org/freedesktop/DBus "
                      "--method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets");
    return reply && reply->find("true") != std::string::npos;
}

} // namespace

std::optional<std::string> CommandOutput(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char chunk[256];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    return pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

KeyringDaemon::KeyringDaemon(const std::string& log) {
    int input[2];
    if (pipe(input) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground",
               "--components=secrets", "--unlock", static_cast<char*>(nullptr));
        _exit(127);
    }
    m_daemon = ChildProcess(pid);
    close(input[0]);
    // --unlock reads the login keyring's password, making the keyring the first time.
    const std::string password = "test password";
    if (write(input[1], password.data(), password.size()) != ssize_t(password.size()))
        throw std::runtime_error("the keyring's password was not taken");
    close(input[1]);
    if (!WaitUntil(SecretServiceOnBus))
        throw std::runtime_error("gnome-keyring-daemon did not take its name");
}

bool KeyringDaemon::Lock() {
    return CommandOutput("gdbus call --session --dest org.freedesktop.secrets "
                         "--object-path /org/freedesktop/secrets "
                         "--method org.freedesktop.Secret.Service.Lock "
                         "\"['/org/freedesktop/secrets/collection/login']\"")
        .has_value();
}

} // namespace testing_support
