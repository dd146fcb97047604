#pragma once

#include "support/spawn.h"

#include <string>

namespace testing_support {

// openbox on the test's X server ($DISPLAY), ready once it has run its start-up command,
// which touches a file in `dir`. Ended with the object.
class Openbox {
public:
    explicit Openbox(const std::string& dir);

private:
    ChildProcess m_openbox;
};

} // namespace testing_support
