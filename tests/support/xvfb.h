#pragma once

#include "support/spawn.h"

#include <string>

namespace testing_support {

// An Xvfb of the test's own on a display number that the server picks itself
// (-displayfd), so parallel tests never collide. Sets DISPLAY for the process while
// it lives and unsets WAYLAND_DISPLAY; the server is ended with the object.
class Xvfb {
public:
    Xvfb();

    const std::string& display() const { return m_display; }

private:
    ChildProcess m_server;
    std::string m_display;
};

} // namespace testing_support
