#include "support/program_copy.h"

#include "support/test_home.h"

#include <filesystem>

namespace testing_support {

std::string InstallProgram(const std::string& program, const std::string& dir,
                           const std::string& settings) {
    std::filesystem::create_directories(dir);
    const std::string copy = dir + "/quorvel";
    if (!std::filesystem::exists(copy))
        std::filesystem::copy_file(program, copy);
    WriteFile(dir + "/Quorvel.ini", settings);
    return copy;
}

} // namespace testing_support
