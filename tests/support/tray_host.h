#pragma once

#include "support/spawn.h"

namespace testing_support {

// An XEmbed tray on the test's X server ($DISPLAY): trayer along the top edge, 100 pixels
// wide at the right, ready once it holds the tray selection. Ended with the object.
class TrayHost {
public:
    TrayHost();

private:
    ChildProcess m_trayer;
};

} // namespace testing_support
