// Process start for POSIX: posix_spawn with an argument vector, no shell; the child
// runs in a session of its own and is reaped by a thread that waits for it alone.

#include "platform/process.h"

#include "platform/posix/file_util.h"
#include "platform/secure_wipe.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// The descriptor number under which the child finds the secret's pipe.
constexpr int kSecretFd = 3;
static_assert(kMaxSecretLength < PIPE_BUF);

void* WaitForChild(void* arg) {
    const auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(arg));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// A detached thread with a small stack that waits for `pid` only, so that no zombie is
// left and no other child of the program is touched (no SIGCHLD handler, no
// waitpid(-1)). It blocks every signal, so signals keep going to the other threads.
void ReapWhenDone(pid_t pid) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, std::max<std::size_t>(PTHREAD_STACK_MIN, 64 * 1024));
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    pthread_create(&thread, &attr, WaitForChild,
                   reinterpret_cast<void*>(static_cast<std::intptr_t>(pid)));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attr);
}

// A pipe whose read end holds `secret` and a newline and is not kSecretFd itself (a
// dup2 onto the same number would keep its close-on-exec flag). -1 on failure.
int MakeSecretPipe(const std::string& secret) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    std::string payload;
    payload.reserve(secret.size() + 1); // one buffer, so no copy is left behind unwiped
    payload = secret;
    payload += '\n';
    const bool written = posix::WriteAll(fds[1], payload);
    SecureWipe(payload);
    close(fds[1]);
    int readFd = fds[0];
    if (written && readFd == kSecretFd) {
        readFd = fcntl(fds[0], F_DUPFD_CLOEXEC, kSecretFd + 1);
        close(fds[0]);
    }
    if (!written) {
        close(readFd);
        return -1;
    }
    // The child reads it as an ordinary blocking file.
    fcntl(readFd, F_SETFL, fcntl(readFd, F_GETFL) & ~O_NONBLOCK);
    return readFd;
}

class SpawnSetup {
public:
    SpawnSetup() {
        m_ok = posix_spawn_file_actions_init(&actions) == 0;
        if (m_ok && posix_spawnattr_init(&attr) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            m_ok = false;
        }
    }
    ~SpawnSetup() {
        if (m_ok) {
            posix_spawnattr_destroy(&attr);
            posix_spawn_file_actions_destroy(&actions);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    bool ok() const { return m_ok; }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;

private:
    bool m_ok = false;
};

} // namespace

bool StartProcess(const ProcessCommand& command) {
    if (command.argv.empty() || command.argv.front().empty())
        return false;
    const bool needsPipe =
        !command.secret.empty() || std::find(command.argv.begin(), command.argv.end(),
                                             kSecretFileArgument) != command.argv.end();
    // A secret PuTTY would read only in part (it takes the first line) is not sent.
    if (command.secret.size() > kMaxSecretLength ||
        command.secret.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return false;

    SpawnSetup setup;
    if (!setup.ok())
        return false;

    int secretFd = -1;
    if (needsPipe) {
        secretFd = MakeSecretPipe(command.secret);
        if (secretFd < 0)
            return false;
        if (posix_spawn_file_actions_adddup2(&setup.actions, secretFd, kSecretFd) != 0) {
            close(secretFd);
            return false;
        }
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else of ours leaks into the child, even a descriptor someone opened
    // without close-on-exec (a lock file, say).
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, needsPipe ? kSecretFd + 1 : kSecretFd);
#endif

    // A session of its own, so the child outlives us and our terminal; a clean signal
    // state whatever ours is (Qt and the caller may block or ignore some).
    sigset_t emptyMask, allSignals;
    sigemptyset(&emptyMask);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&setup.attr, &emptyMask);
    posix_spawnattr_setsigdefault(&setup.attr, &allSignals);
    posix_spawnattr_setflags(&setup.attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string secretPath = "/dev/fd/" + std::to_string(kSecretFd);
    std::vector<std::string> args = command.argv;
    for (std::string& arg : args)
        if (arg == kSecretFileArgument)
            arg = secretPath;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // A path is executed as given; a bare name is looked up on PATH.
    const std::string& path = args.front();
    pid_t pid = -1;
    const int rc =
        path.find('/') != std::string::npos
            ? posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ)
            : posix_spawnp(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (secretFd >= 0)
        close(secretFd);
    if (rc != 0)
        return false;
    ReapWhenDone(pid);
    return true;
}

} // namespace platform
