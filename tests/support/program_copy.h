#pragma once

#include <string>

namespace testing_support {

// Puts a copy of the built program `program` at <dir>/quorvel (once) and writes `settings`
// as the Quorvel.ini beside it: a copy whose settings file, lock and socket are the test's
// alone. Returns the copy's path.
std::string InstallProgram(const std::string& program, const std::string& dir,
                           const std::string& settings);

} // namespace testing_support
