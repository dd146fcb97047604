#pragma once

// Small POSIX file helpers shared by the backends of this directory (not part of the
// platform API). Every function reports failure through its result and leaves the
// reason in errno; none of them throws.

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform::posix {

// Temporary files of our own start with this prefix. PuTTY for Unix never names a
// session file like it ('~' is always escaped there), so a listing can skip them.
inline constexpr std::string_view kTempFilePrefix = ".~quorvel-";

bool IsOwnTempFileName(std::string_view fileName);

// How old a temporary file of ours must be before a write may take it for a leftover.
inline constexpr std::chrono::seconds kStaleTempFileAge{60};

// Removes the temporary files of ours in `dir` that a writer killed mid-write left
// behind. A writer holds an exclusive flock on its temporary file from the moment it
// creates it until it closes it, just before putting it in place; the lock goes with
// the writer's process. So a file goes only when it is ours (a regular file of this
// user's, named with kTempFilePrefix), no one holds its lock, and it is older than
// kStaleTempFileAge, which covers the instants between a live writer's create and its
// lock, and between its close and its rename. Another user's file and a live writer's
// stay. Each directory is looked through once per run until it is found clean. Every
// replace and exclusive create calls this for its directory first.
void RemoveStaleTempFiles(const std::string& dir);

// Writes all of `content` to `fd`, going on after interrupted writes.
bool WriteAll(int fd, std::string_view content);

// Opens a file for reading only when it is a regular file: it is opened without
// blocking and checked on the opened descriptor, so that a FIFO or a device put in its
// place fails at once (EINVAL; EISDIR for a directory) instead of stalling the reader.
// A missing file fails with ENOENT, one larger than `maxSize` with EFBIG. The
// descriptor (close-on-exec), or -1; with `opened`, what the opened file is.
int OpenRegularFile(const std::string& path, std::size_t maxSize, struct stat* opened = nullptr);

// The whole file, opened as OpenRegularFile() opens it; a file that grows past
// `maxSize` while it is read fails with EFBIG too.
bool ReadWholeFile(const std::string& path, std::string& content,
                   std::size_t maxSize = std::numeric_limits<std::size_t>::max(),
                   struct stat* opened = nullptr);

// What a replace does with a symbolic link at the path that belongs neither to us nor
// to root (someone else planted it, as in a directory others may write): it is never
// followed, the way the kernel's protected-symlinks rule refuses to follow it.
enum class ForeignLink {
    Refuse,      // the write fails with EACCES
    ReplaceLink, // the link itself is replaced by a new file
};

// Replaces `path` with `content` atomically: a temporary file in the same directory
// is written, fsynced and renamed over `path`, then the directory is fsynced. The
// temporary file is readable by us alone until its content is complete. An existing
// file of ours keeps its mode (and, where we may, its group); a new file gets
// `newFileMode` less the umask. A file that belongs to another user is refused
// (EACCES), root included: our content never goes into it or takes its place. A
// symbolic link of ours (or root's) is followed and its target replaced; anyone
// else's is treated as `foreignLink` says.
// Refuses (EACCES, EPERM, EROFS...) when the existing file is not writable for us,
// as an in-place write would be.
//
// With `expected`, the file must still hold exactly that (what the caller read and
// changed) when the new content is about to take its place; when someone rewrote it
// meanwhile (PuTTY saves in place), nothing is replaced and the call fails with
// EAGAIN, so the caller can redo its change on the new content.
//
// An existing file's mode is kept less the bits `modeMask` clears (a file that comes to
// hold a secret loses what others could read).
bool ReplaceFileAtomically(const std::string& path, std::string_view content, mode_t newFileMode,
                           ForeignLink foreignLink,
                           std::optional<std::string_view> expected = std::nullopt,
                           mode_t modeMask = 07777);

// Whether ReplaceFileAtomically() would replace `path` as far as can be told without
// writing: the checks it makes first (the link, the file's kind, owner and permission)
// and a folder we may make a file in. False, with errno set, when it would refuse.
bool Replaceable(const std::string& path, ForeignLink foreignLink);

// Writes a file's content to the descriptor it is given; false, with errno set, when it
// could not.
using WriteContent = std::function<bool(int fd)>;

// The same replace with the content written by `write`, for content too large to hold
// in memory whole; nothing is replaced when `write` returns false.
bool ReplaceFileAtomically(const std::string& path, const WriteContent& write, mode_t newFileMode,
                           ForeignLink foreignLink);

// Runs when a replace or an exclusive create has written its temporary file in full,
// before that file gets its final mode and is put in place, and just before a rename
// that must not replace puts its file in place: the moment another writer could slip in
// between what was checked and what is written. Tests set it to play that writer, or to
// look at the temporary file; the program never does.
void SetBeforeCommitHook(std::function<void()> hook);
void RunBeforeCommitHook();

// Creates `path` with `content` and exactly `mode`, complete or not at all: the data
// is written to a temporary file first and then linked into place without replacing
// anything. Fails with EEXIST when `path` already exists (also when it appeared
// meanwhile).
bool CreateFileExclusively(const std::string& path, std::string_view content, mode_t mode);

// Flushes a directory's entries to disk (after a rename or link in it); errno is kept.
void SyncDirectory(const std::string& dir);

// mkdir -p: creates the missing directories of `path` with `mode` (less the umask).
bool MakeDirectories(const std::string& path, mode_t mode);

// $HOME when set, else the password database's home directory, else "".
std::string HomeDirectory(bool treatEmptyAsUnset);

// `dir` + "/" + `name`, without doubling a trailing slash.
std::string JoinPath(const std::string& dir, std::string_view name);

} // namespace platform::posix
