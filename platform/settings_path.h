#pragma once

#include <string>

namespace platform {

// Where the program keeps its settings file `fileName`, worked out anew at each call:
// beside the running executable when SettingsBesideExecutable says so (a portable
// copy), otherwise in UserSettingsDirectory(). A settings file is trusted with the
// PuTTY the program starts, so one that another user could have put or changed there
// is never read.
std::string SettingsFilePath(const std::string& fileName);

// Whether `fileName` in `directory` (the executable's, ending in its separator) holds
// the settings. Never for an installed copy (IsInstalledCopy), whoever runs it, root
// included. Otherwise, when the file is there: only when it is the user's own
// (Ownership::User) in a directory of the user's or the system's that nobody else may
// change, since whoever may change the directory may swap the file. With no file there:
// only when the directory is the user's own, so the file the program then creates is too.
bool SettingsBesideExecutable(const std::string& directory, const std::string& fileName);

// Whether the executable in `directory` (ending in its separator) is an installed copy.
// POSIX: `cmake --install` into any prefix and the Debian package lay out the marker
// share/quorvel/installed beside the bin directory that holds the executable. Windows:
// a copy under Program Files (either of them), where a per-machine install puts it;
// the per-user install (%LOCALAPPDATA%\Programs\Quorvel) and an unpacked zip are
// portable copies.
bool IsInstalledCopy(const std::string& directory);

// The user's own settings directory, ending in its separator, created (mode 0700 on
// POSIX) when missing: POSIX $XDG_CONFIG_HOME/quorvel (~/.config/quorvel when
// XDG_CONFIG_HOME is unset or empty); Windows %APPDATA%\Quorvel. A directory that
// cannot be created leaves the path as it is, and the first write then reports it.
std::string UserSettingsDirectory();

// The full path of the running executable.
std::string ExecutablePath();

} // namespace platform
