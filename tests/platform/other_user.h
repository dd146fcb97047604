#pragma once

// Another local user for the tests that play one: nobody, reached through setpriv,
// which needs root.

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform_tests {

inline constexpr uid_t kNobody = 65534;

// Why another user cannot be played here, or empty when one can.
std::string WhyNoOtherUser();

struct Run {
    int status = -1; // the exit status; -1 when the program did not end normally
    std::string output;
};

// Runs `args` (args[0] a full path) with the caller's environment and waits for it;
// its standard output is returned.
Run RunProgram(const std::vector<std::string>& args);

// The same, as nobody.
Run RunAsNobody(const std::vector<std::string>& args);

} // namespace platform_tests
