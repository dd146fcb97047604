#pragma once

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

} // namespace testing_support
