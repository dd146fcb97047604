#include "support/openbox.h"

#include <filesystem>
#include <stdexcept>

namespace testing_support {

Openbox::Openbox(const std::string& dir) {
    const std::string ready = dir + "/openbox-ready";
    std::filesystem::remove(ready);
    m_openbox = ChildProcess(
        Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, {.quiet = true}));
    if (!WaitUntil([&] { return std::filesystem::exists(ready); }))
        throw std::runtime_error("openbox did not start");
}

} // namespace testing_support
