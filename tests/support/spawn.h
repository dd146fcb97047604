#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Where a started program's standard output and error go.
struct SpawnOutput {
    int stdoutFd = -1;  // -1: the caller's own
    int stderrFd = -1;  // -1: the caller's own
    bool quiet = false; // standard output and error (unless given above) to /dev/null
};

// Starts args[0] (looked up on PATH) with the caller's environment, without waiting for
// it; throws std::runtime_error when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args, SpawnOutput output = {});

// A program the test started (a server, a daemon, a desktop service), ended with SIGTERM
// and reaped when this goes or is given another; holding none, it does nothing.
class ChildProcess {
public:
    ChildProcess() = default;
    explicit ChildProcess(pid_t pid)
        : m_pid(pid) {}
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

private:
    pid_t m_pid = -1;
};

// Waits up to `seconds` for `ready` to hold, looking every 20 ms; whether it came to.
bool WaitUntil(const std::function<bool()>& ready, double seconds = 15);

} // namespace testing_support
