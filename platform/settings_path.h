#pragma once

#include <string>

namespace platform {

// Where the program keeps its settings file `fileName`, worked out anew at each call.
//
// Beside the running executable when a file of that name is already there or the
// executable's directory is writable for this user: a portable copy keeps settings of its
// own, as every copy does on Windows. Otherwise (an installed copy in a directory of the
// system's) POSIX uses $XDG_CONFIG_HOME/quorvel (~/.config/quorvel when XDG_CONFIG_HOME is
// unset or empty), creating that directory with mode 0700 when missing; a directory that
// cannot be created leaves the path as it is, and the first write then reports it.
std::string SettingsFilePath(const std::string& fileName);

// The full path of the running executable.
std::string ExecutablePath();

} // namespace platform
