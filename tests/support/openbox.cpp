#include "support/openbox.h"

#include "support/spawn.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

namespace testing_support {

Openbox::Openbox(const std::string& dir) {
    const std::string ready = dir + "/openbox-ready";
    std::filesystem::remove(ready);
    m_pid = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, {.quiet = true});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!std::filesystem::exists(ready)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            throw std::runtime_error("openbox did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Openbox::~Openbox() {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testing_support
