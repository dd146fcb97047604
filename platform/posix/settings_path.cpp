#include "platform/settings_path.h"

#include "platform/posix/file_util.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform {

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, std::size_t(length)) : std::string();
}

// The marker's place relative to the executable's directory is fixed when the program
// is configured, from the same install directories the install rules use.
bool IsInstalledCopy(const std::string& directory) {
    return access((directory + QUORVEL_INSTALLED_MARKER).c_str(), F_OK) == 0;
}

std::string UserSettingsDirectory() {
    std::string config;
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = posix::JoinPath(xdg, "quorvel");
    else
        config = posix::HomeDirectory(true) + "/.config/quorvel";
    posix::MakeDirectories(config, 0700);
    return config + "/";
}

} // namespace platform
