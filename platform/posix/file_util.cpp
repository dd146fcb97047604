#include "platform/posix/file_util.h"

#include "text/ascii.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// Keeps errno across clean-up calls that may change it.
class ErrnoKeeper {
public:
    ErrnoKeeper()
        : m_saved(errno) {}
    ~ErrnoKeeper() { errno = m_saved; }

private:
    int m_saved;
};

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string RandomSuffix() {
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Uniqueness, not secrecy, is what counts here; O_EXCL catches collisions.
        static unsigned counter = 0;
        const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u + ++counter;
        for (unsigned i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    std::string text;
    for (unsigned char b : bytes) {
        text += kLowerHexDigits[b >> 4];
        text += kLowerHexDigits[b & 15];
    }
    return text;
}

// Opens a fresh temporary file in `dir`, readable and writable by us alone whatever it
// will hold in the end: a reader who opened it now would keep reading it once the
// content is in. Returns its descriptor and sets `tempPath`.
int OpenTempFile(const std::string& dir, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = JoinPath(dir, std::string(kTempFilePrefix) + RandomSuffix());
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Marks the file as a live writer's (RemoveStaleTempFiles); where the file
            // system has no such locks, the file's age alone protects it.
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    return -1;
}

// The process's umask, which only /proc tells without changing it; where /proc cannot
// say, the strictest one, so a new file is never more open than asked.
mode_t CurrentUmask() {
    std::string status;
    if (ReadWholeFile("/proc/self/status", status, 1 << 16)) {
        const auto at = status.find("\nUmask:");
        if (at != std::string::npos)
            return static_cast<mode_t>(std::strtoul(status.c_str() + at + 8, nullptr, 8) & 0777);
    }
    return 077;
}

std::function<void()>& BeforeCommitHook() {
    static std::function<void()> hook;
    return hook;
}

// Writes the content to `fd` with `write`, flushes it to disk, gives the file its final
// `mode` (only now that the content is complete) and closes it; removes `tempPath` on
// failure.
bool FinishTempFile(int fd, const std::string& tempPath, const WriteContent& write, mode_t mode) {
    bool ok = write(fd) && fsync(fd) == 0;
    if (ok) {
        RunBeforeCommitHook();
        ok = fchmod(fd, mode) == 0;
    }
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(tempPath.c_str());
        errno = error;
    }
    return ok;
}

// Whether the link at `st` is one we may follow: ours or root's.
bool TrustedLink(const struct stat& st) {
    return st.st_uid == geteuid() || st.st_uid == 0;
}

// Whether the regular file at `path` still holds exactly `expected`.
bool StillHolds(const std::string& path, std::string_view expected) {
    std::string current;
    return ReadWholeFile(path, current, expected.size()) && current == expected;
}

} // namespace

void SyncDirectory(const std::string& dir) {
    ErrnoKeeper keep;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool IsOwnTempFileName(std::string_view fileName) {
    return fileName.substr(0, kTempFilePrefix.size()) == kTempFilePrefix;
}

std::string JoinPath(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

void SetBeforeCommitHook(std::function<void()> hook) {
    BeforeCommitHook() = std::move(hook);
}

void RunBeforeCommitHook() {
    if (BeforeCommitHook())
        BeforeCommitHook()();
}

int OpenRegularFile(const std::string& path, std::size_t maxSize, struct stat* opened) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    int error = 0;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxSize)
        error = EFBIG;
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    if (opened)
        *opened = st;
    return fd;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::size_t maxSize,
                   struct stat* opened) {
    content.clear();
    struct stat st {};
    const int fd = OpenRegularFile(path, maxSize, &st);
    if (fd < 0)
        return false;
    if (opened)
        *opened = st;
    if (st.st_size > 0)
        content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        // A file that grows while it is read is held to the same limit.
        if (content.size() > maxSize) {
            close(fd);
            content.clear();
            errno = EFBIG;
            return false;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ErrnoKeeper keep;
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return true;
}

namespace {

// What a replace of `path` would take the place of, once the checks made before any
// writing have passed.
struct ReplaceTarget {
    std::string path;    // the link's target when a link of ours is followed
    bool exists = false; // a file is there (not when a foreign link is replaced)
    struct stat st {};   // that file's, when it exists
};

std::optional<ReplaceTarget> CheckedTarget(const std::string& path, ForeignLink foreignLink) {
    ReplaceTarget target{path};
    struct stat& st = target.st;
    bool replaceLink = false;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (!TrustedLink(st)) {
            if (foreignLink == ForeignLink::Refuse) {
                errno = EACCES;
                return std::nullopt;
            }
            // rename() never follows the link it replaces.
            replaceLink = true;
        } else if (char* resolved = realpath(path.c_str(), nullptr)) {
            target.path = resolved;
            free(resolved);
        }
    }

    target.exists = !replaceLink && stat(target.path.c_str(), &st) == 0;
    if (!target.exists && !replaceLink && errno != ENOENT)
        return std::nullopt;
    if (target.exists) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return std::nullopt;
        }
        // Another user's file is theirs: our content never goes into it, nor does it
        // take its place under their name and mode (root included, who could).
        if (st.st_uid != geteuid()) {
            errno = EACCES;
            return std::nullopt;
        }
        // An in-place write would need write permission on the file itself (and root
        // still cannot write an immutable file or one on a read-only file system).
        if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
            return std::nullopt;
    }
    return target;
}

bool Replace(const std::string& path, const WriteContent& write, mode_t newFileMode,
             ForeignLink foreignLink, std::optional<std::string_view> expected, mode_t modeMask) {
    const std::optional<ReplaceTarget> checked = CheckedTarget(path, foreignLink);
    if (!checked)
        return false;
    const std::string& target = checked->path;
    const bool exists = checked->exists;
    const struct stat& st = checked->st;

    const std::string dir = DirectoryOf(target);
    RemoveStaleTempFiles(dir);
    std::string tempPath;
    const int fd = OpenTempFile(dir, tempPath);
    if (fd < 0)
        return false;
    // Our file keeps its group where we may give it (a failure leaves ours).
    if (exists && st.st_gid != getegid() && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Ignored: the file simply takes our group.
    }
    const mode_t mode =
        exists ? st.st_mode & modeMask & 07777 : newFileMode & ~CurrentUmask() & 07777;
    if (!FinishTempFile(fd, tempPath, write, mode))
        return false;
    if (expected && !StillHolds(target, *expected)) {
        unlink(tempPath.c_str());
        errno = EAGAIN;
        return false;
    }
    if (rename(tempPath.c_str(), target.c_str()) != 0) {
        ErrnoKeeper keep;
        unlink(tempPath.c_str());
        return false;
    }
    SyncDirectory(dir);
    return true;
}

} // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content, mode_t newFileMode,
                           ForeignLink foreignLink, std::optional<std::string_view> expected,
                           mode_t modeMask) {
    return Replace(
        path, [content](int fd) { return WriteAll(fd, content); }, newFileMode, foreignLink,
        expected, modeMask);
}

bool ReplaceFileAtomically(const std::string& path, const WriteContent& write, mode_t newFileMode,
                           ForeignLink foreignLink) {
    return Replace(path, write, newFileMode, foreignLink, std::nullopt, 07777);
}

bool Replaceable(const std::string& path, ForeignLink foreignLink) {
    const std::optional<ReplaceTarget> checked = CheckedTarget(path, foreignLink);
    // The new file is made beside the old one and renamed over it.
    return checked &&
           faccessat(AT_FDCWD, DirectoryOf(checked->path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool CreateFileExclusively(const std::string& path, std::string_view content, mode_t mode) {
    const std::string dir = DirectoryOf(path);
    RemoveStaleTempFiles(dir);
    std::string tempPath;
    const int fd = OpenTempFile(dir, tempPath);
    if (fd < 0)
        return false;
    if (!FinishTempFile(
            fd, tempPath, [content](int out) { return WriteAll(out, content); }, mode))
        return false;

    bool placed =
        renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!placed && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system without RENAME_NOREPLACE: a hard link never replaces either.
        placed = link(tempPath.c_str(), path.c_str()) == 0;
    }
    {
        ErrnoKeeper keep;
        unlink(tempPath.c_str());
    }
    if (!placed)
        return false;
    SyncDirectory(dir);
    return true;
}

bool MakeDirectories(const std::string& path, mode_t mode) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    std::size_t at = 0;
    for (;;) {
        at = path.find('/', at + 1);
        const std::string prefix = path.substr(0, at);
        if (!prefix.empty() && prefix != "/" && mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

std::string HomeDirectory(bool treatEmptyAsUnset) {
    const char* home = getenv("HOME");
    if (home && (*home || !treatEmptyAsUnset))
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace platform::posix
