#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Runs xdotool with `args` on the test's X server ($DISPLAY): its exit status (-1 when it
// did not end by itself) and what it printed.
std::pair<int, std::string> RunXdotool(std::vector<std::string> args);

} // namespace testing_support
