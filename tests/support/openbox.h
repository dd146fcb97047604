#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

// openbox on the test's X server ($DISPLAY), ready once it has run its start-up command,
// which touches a file in `dir`. Ended with the object.
class Openbox {
public:
    explicit Openbox(const std::string& dir);
    ~Openbox();
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

private:
    pid_t m_pid = -1;
};

} // namespace testing_support
