#pragma once

// PuTTY for Unix's saved-session store, as the POSIX registry backend sees it: the
// directory, file naming, and the `Name=Value` line format. Internal to the platform
// layer; declared here so that the tests can check each rule on its own.

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// The sessions directory, chosen as PuTTY 0.78 chooses it: $PUTTYSESSIONS; else
// <dir>/sessions where <dir> is $PUTTYDIR; else $XDG_CONFIG_HOME/putty (or
// $HOME/.config/putty when XDG_CONFIG_HOME is empty or unset) if that exists; else
// the first of $HOME/.putty, <passwd home>/.putty, /.putty that exists; else
// $HOME/.putty. ("Set" means present in the environment, as PuTTY tests it.)
std::string SessionsDirectoryFromEnvironment();

// PuTTY for Unix's file name for a session: only A-Z a-z 0-9 + - . @ _ stay literal,
// every other byte becomes %XX (upper-case hex). The empty name is "Default Settings".
std::string SessionFileName(const std::string& sessionName);

// PuTTY's unescape of a file name: "%" and two following characters c1 c2 become the
// byte ((c1-'0' less 7 when above 9) << 4) + (c2 likewise), unvalidated; anything
// else stands as it is. The name ends at a NUL byte, as it does for PuTTY.
std::string SessionNameFromFileName(const std::string& fileName);

// Registry key name (Windows escaping) <-> file name, through the session name.
std::string FileNameForKey(const std::string& keyName);
// Nothing for names that stand for no session (our temporary files, empty names).
std::optional<std::string> KeyForFileName(const std::string& fileName);

// The session file format. A line's name is what stands before its first '='; its
// value is the rest of the line up to the first CR or LF. The first of equal names
// wins; lines without '=' are no values.
std::optional<std::string> FindSessionValue(const std::string& content, const std::string& name);
std::vector<std::string> SessionValueNames(const std::string& content);
// `content` with the line of `name` replaced by "name=value" (or such a line appended),
// every other byte unchanged.
std::string SetSessionValue(const std::string& content, const std::string& name,
                            const std::string& value);

} // namespace platform::posix
