#pragma once

// PuTTY for Unix's saved-session store, as the POSIX backends see it: the directory,
// the listing, and the `Name=Value` line format. Internal to the platform layer;
// declared here so that the tests can check each rule on its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::posix {

// No session file larger than this is read: PuTTY writes a few kilobytes, and a file
// of this size is a mistake or a trap that would otherwise be read whole into memory.
inline constexpr std::size_t kSessionFileSizeCap = std::size_t(16) << 20;

// The sessions directory, chosen as PuTTY 0.78 chooses it: $PUTTYSESSIONS; else
// <dir>/sessions where <dir> is $PUTTYDIR; else $XDG_CONFIG_HOME/putty (or
// $HOME/.config/putty when XDG_CONFIG_HOME is empty or unset) if that exists; else
// the first of $HOME/.putty, <passwd home>/.putty, /.putty that exists; else
// $HOME/.putty. ("Set" means present in the environment, as PuTTY tests it.)
std::string SessionsDirectoryFromEnvironment();

// The key names of the sessions in `directory`: regular files and links to them (as
// PuTTY lists them), not our temporary files; each name once, sorted as the Windows
// registry enumerates keys (letter case ignored, then bytes).
std::vector<std::string> ListSessionKeys(const std::string& directory);

// The session file format. A line's name is what stands before its first '='; its
// value is the rest of the line up to the first CR or LF. The first of equal names
// wins; lines without '=' are no values.
std::optional<std::string> FindSessionValue(const std::string& content, const std::string& name);
std::vector<std::string> SessionValueNames(const std::string& content);
// Every value in stored order, each name once (the first line of a name wins).
std::vector<std::pair<std::string_view, std::string_view>> SessionValues(std::string_view content);
// `content` with the line of `name` replaced by "name=value" (or such a line appended),
// every other byte unchanged.
std::string SetSessionValue(const std::string& content, const std::string& name,
                            const std::string& value);

} // namespace platform::posix
