#pragma once

#include "support/spawn.h"

#include <optional>
#include <string>

namespace testing_support {

// What the shell command `command` printed, its errors thrown away, when it succeeded.
std::optional<std::string> CommandOutput(const std::string& command);

// Debian's gnome-keyring-daemon with only its Secret Service, on the bus of
// $DBUS_SESSION_BUS_ADDRESS, its login keyring made and unlocked with a password of the
// test's own: ready (its name owned) once constructed, ended with the object. Its
// keyrings live under $XDG_DATA_HOME, so a second daemon finds the first one's; what it
// says (such as that no prompter is there) goes to `log`.
class KeyringDaemon {
public:
    explicit KeyringDaemon(const std::string& log);

    // Locks the login keyring, as the desktop does on a locked screen; false when the
    // daemon refused. No one can unlock it again here: the bus has no prompter to ask the
    // user with.
    bool Lock();

private:
    ChildProcess m_daemon;
};

} // namespace testing_support
