#include "platform/settings_path.h"

#include "platform/posix/file_util.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {

std::string UserConfigDirectory() {
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return posix::JoinPath(xdg, "quorvel");
    return posix::HomeDirectory(true) + "/.config/quorvel";
}

} // namespace

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, std::size_t(length)) : std::string();
}

std::string SettingsFilePath(const std::string& fileName) {
    const std::string executable = ExecutablePath();
    const std::string directory = executable.substr(0, executable.rfind('/') + 1);
    const std::string beside = directory + fileName;
    if (!directory.empty() &&
        (access(beside.c_str(), F_OK) == 0 || access(directory.c_str(), W_OK | X_OK) == 0))
        return beside;
    const std::string config = UserConfigDirectory();
    posix::MakeDirectories(config, 0700);
    return posix::JoinPath(config, fileName);
}

} // namespace platform
