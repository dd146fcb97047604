// Where the settings file lives: one rule for every platform, over the platform's own
// view of ownership and of what an installed copy is.

#include "platform/settings_path.h"

#include "platform/ownership.h"

namespace platform {

bool SettingsBesideExecutable(const std::string& directory, const std::string& fileName) {
    if (directory.empty() || IsInstalledCopy(directory))
        return false;
    const Ownership folder = OwnershipOf(directory);
    switch (OwnershipOf(directory + fileName)) {
    case Ownership::Missing:
        return folder == Ownership::User;
    case Ownership::User:
        return folder == Ownership::User || folder == Ownership::System;
    case Ownership::System:
    case Ownership::Shared:
        break;
    }
    return false;
}

std::string SettingsFilePath(const std::string& fileName) {
    const std::string executable = ExecutablePath();
    const std::string directory = executable.substr(0, executable.find_last_of("\\/") + 1);
    if (SettingsBesideExecutable(directory, fileName))
        return directory + fileName;
    return UserSettingsDirectory() + fileName;
}

} // namespace platform
