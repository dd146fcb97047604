#pragma once

#include <sys/types.h>

namespace testing_support {

// An XEmbed tray on the test's X server ($DISPLAY): trayer along the top edge, 100 pixels
// wide at the right, ready once it holds the tray selection. Ended with the object.
class TrayHost {
public:
    TrayHost();
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

private:
    pid_t m_pid = -1;
};

} // namespace testing_support
