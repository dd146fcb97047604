#pragma once

// PuTTY for Unix's names for the files of its saved sessions.

#include <optional>
#include <string>

// Only A-Z a-z 0-9 + - . @ _ stay literal, every other byte becomes %XX (upper-case
// hex). The empty name is "Default Settings".
std::string SessionFileName(const std::string& sessionName);

// PuTTY's unescape of a file name: "%" and two following characters c1 c2 become the
// byte ((c1-'0' less 7 when above 9) << 4) + (c2 likewise), unvalidated; anything
// else stands as it is. The name ends at a NUL byte, as it does for PuTTY.
std::string SessionNameFromFileName(const std::string& fileName);

// Registry key name (Windows escaping) <-> file name, through the session name.
std::string FileNameForKey(const std::string& keyName);
// Nothing for a file name that stands for the empty session name.
std::optional<std::string> KeyForFileName(const std::string& fileName);
