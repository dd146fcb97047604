#pragma once

#include "support/spawn.h"

#include <string>

namespace testing_support {

// A message bus of the test's own (dbus-daemon) with a socket in `dir`. It starts no
// services by itself, so only what the test runs answers on it. DBUS_SESSION_BUS_ADDRESS
// points at it while the object lives; the daemon is ended with the object.
class SessionBus {
public:
    explicit SessionBus(const std::string& dir);
    ~SessionBus();

    const std::string& address() const { return m_address; }

private:
    ChildProcess m_daemon;
    std::string m_address;
};

} // namespace testing_support
