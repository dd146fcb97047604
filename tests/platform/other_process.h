#pragma once

// Other processes for the tests that play them: another local user (nobody, reached
// through setpriv, which needs root), and a copy of the test that holds something.

#include <functional>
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

// A child of the test that runs `take` (taking a lock, say) and then waits, holding what
// it took, until the object kills it.
class HoldingChild {
public:
    explicit HoldingChild(const std::function<bool()>& take);
    ~HoldingChild();
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    // Whether `take` succeeded.
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

} // namespace platform_tests
