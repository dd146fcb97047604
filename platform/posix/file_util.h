#pragma once

// Small POSIX file helpers shared by the backends of this directory (not part of the
// platform API). Every function reports failure through its result and leaves the
// reason in errno; none of them throws.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::posix {

// Temporary files of our own start with this prefix. PuTTY for Unix never names a
// session file like it ('~' is always escaped there), so a listing can skip them.
inline constexpr std::string_view kTempFilePrefix = ".~quorvel-";

bool IsOwnTempFileName(std::string_view fileName);

// Writes all of `content` to `fd`, going on after interrupted writes.
bool WriteAll(int fd, std::string_view content);

// The whole file. A missing file fails with errno ENOENT.
bool ReadWholeFile(const std::string& path, std::string& content);

// Replaces `path` with `content` atomically: a temporary file in the same directory
// is written, fsynced and renamed over `path`, then the directory is fsynced. An
// existing file keeps its mode (and, where we may, its owner); a new file gets
// `newFileMode` less the umask. A symbolic link is followed and its target replaced.
// Refuses (EACCES, EPERM, EROFS...) when the existing file is not writable for us,
// as an in-place write would be.
bool ReplaceFileAtomically(const std::string& path, std::string_view content, mode_t newFileMode);

// Creates `path` with `content` and exactly `mode`, complete or not at all: the data
// is written to a temporary file first and then linked into place without replacing
// anything. Fails with EEXIST when `path` already exists (also when it appeared
// meanwhile).
bool CreateFileExclusively(const std::string& path, std::string_view content, mode_t mode);

// mkdir -p: creates the missing directories of `path` with `mode` (less the umask).
bool MakeDirectories(const std::string& path, mode_t mode);

// $HOME when set, else the password database's home directory, else "".
std::string HomeDirectory(bool treatEmptyAsUnset);

// `dir` + "/" + `name`, without doubling a trailing slash.
std::string JoinPath(const std::string& dir, std::string_view name);

} // namespace platform::posix
