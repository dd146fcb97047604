#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

// An Xvfb of the test's own on a display number that the server picks itself
// (-displayfd), so parallel tests never collide. Sets DISPLAY for the process while
// it lives and unsets WAYLAND_DISPLAY; the server is ended with the object.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace testing_support
