#pragma once

#include <string>
#include <vector>

namespace platform {

// The key under HKEY_CURRENT_USER that holds PuTTY's saved sessions, one subkey each.
inline constexpr char SessionsKey[] = "\\Software\\SimonTatham\\PuTTY\\Sessions";

// The current user's registry hive, opened one key at a time, in the manner of a
// TRegistry rooted at HKEY_CURRENT_USER.
//
// Paths use backslashes. A path that starts with "\" is absolute from the root;
// any other path is relative to the key that is open (or to the root when none is).
// Names are byte strings: the ANSI code page on Windows, UTF-8 on POSIX. On Windows
// key and value names compare without regard to case, as the registry compares them.
//
// On POSIX the hive is PuTTY for Unix's saved-session directory (see
// SessionsDirectory()); only SessionsKey and its direct subkeys exist. A subkey's name
// is the Windows-style escaped session name (as PuTTY for Windows names its keys); the
// file behind it is named with PuTTY for Unix's escaping of the same session name.
// Every value reads as a string. Names are compared exactly, letter case included, as
// PuTTY for Unix compares them (the path of SessionsKey itself matches in any case). A
// created directory gets mode 0700 and a created session file 0600, since "UserPW"
// lives there; an existing file keeps its mode. Every write replaces the file
// atomically. No session file over 16 MiB is read (see each call for the refusal). A
// session file that is a symbolic link owned by someone else (neither us nor root) is
// never written through.
//
// The destructor closes the open key.
//
// Errors are platform::Error with the fixed messages of error.h. Ordinary misses (a
// key that does not exist, a move whose target exists) are results, not errors.
class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens the key at `path`; with `canCreate`, creates it (and its parents) when
    // missing. Returns whether a key is now open. A failed open leaves the previously
    // open key open.
    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const;

    bool KeyExists(const std::string& path) const;

    // Names of the open key's direct subkeys, in the hive's own index order. POSIX:
    // sorted as the Windows registry enumerates (letter case ignored, then bytes).
    std::vector<std::string> GetKeyNames() const;
    // Names of the open key's values, in their stored order (the order RegEnumValue
    // gives: creation order on Windows; Wine gives them sorted by name).
    std::vector<std::string> GetValueNames() const;

    // A missing value, or one without data, reads as "". A value that is not a
    // string raises "Invalid data type for '<name>'"; a key that cannot be read
    // (on POSIX also a file over the size limit) raises "Failed to get data for '<name>'".
    std::string ReadString(const std::string& name) const;
    // Stores `value` as a string. A refusal raises "Failed to set data for '<name>'";
    // on POSIX that includes a value holding CR, LF or NUL and a name holding '=',
    // which the file format cannot hold, a write to the sessions key itself, a
    // file or directory we may not write, a file over the size limit and a session
    // file that is someone else's link. When the file changes between our read and
    // our replace (PuTTY saves a session by rewriting it in place), the change is
    // made again on the new content, so nothing PuTTY wrote is lost. POSIX: a file
    // that comes to hold a "UserPW" is made readable by its owner alone, whatever mode
    // PuTTY gave it.
    void WriteString(const std::string& name, const std::string& value);

    // Copies `oldPath` to `newPath` with every value and subkey, then deletes the
    // source when `deleteSource`. Returns whether this call made the target: it does
    // nothing unless the source exists and the target does not, also when the target
    // appears while it works (it is never replaced). A target that cannot be created raises
    // "Failed to create key <newPath>". POSIX: the file is copied byte for byte
    // (lines without '=' included) with its mode; the target appears complete or not
    // at all. A rename is one atomic step that never replaces a target
    // (renameat2 RENAME_NOREPLACE); where the file system lacks it, the source is
    // copied and removed only while it still holds what was copied. A source that
    // cannot be read (or is over the size limit) raises
    // "Failed to get data for '<oldPath>'".
    bool MoveKey(const std::string& oldPath, const std::string& newPath, bool deleteSource);

    // Deletes the key with all its subkeys. Returns whether this call deleted it
    // (false for a key that did not exist, as RegDeleteKey fails for one).
    bool DeleteKey(const std::string& path);

private:
    struct State;
    State* d;
};

// The directory behind the sessions key, chosen as PuTTY for Unix chooses it.
// Empty on platforms where the sessions live in the real registry.
std::string SessionsDirectory();

} // namespace platform
