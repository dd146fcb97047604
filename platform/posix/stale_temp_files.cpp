// Temporary files of ours that a writer killed mid-write left behind, removed when the
// next write comes to their directory.

#include "platform/posix/file_util.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::posix {

namespace {

// Directories found clean in this run, by device and inode. Writes only ever leave
// their temporary file behind when the process dies, so one clean look per directory
// and run is enough.
std::mutex sweptLock;
std::set<std::pair<dev_t, ino_t>> sweptDirectories;

// Whether `name` in `dir` was left by a writer that is gone, and so was removed; false
// when it stays (not ours, young, locked by a writer, or not a regular file).
bool RemoveIfStale(int dir, const char* name, time_t now) {
    const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile
    struct stat opened {};
    bool stale = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
                 now - opened.st_mtime >= kStaleTempFileAge.count() &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Only the file we looked at goes, not one put in its place since.
    struct stat named {};
    stale = stale && fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            unlinkat(dir, name, 0) == 0;
    close(fd);
    return stale;
}

} // namespace

void RemoveStaleTempFiles(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    {
        const std::lock_guard<std::mutex> guard(sweptLock);
        if (!known || sweptDirectories.count({info.st_dev, info.st_ino})) {
            close(fd);
            return;
        }
    }
    const int listing = dup(fd);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            close(listing);
        close(fd);
        return;
    }
    const time_t now = time(nullptr);
    bool clean = true;
    while (const dirent* entry = readdir(entries)) {
        if (IsOwnTempFileName(entry->d_name) && !RemoveIfStale(fd, entry->d_name, now))
            clean = false;
    }
    closedir(entries);
    close(fd);
    if (clean) {
        const std::lock_guard<std::mutex> guard(sweptLock);
        sweptDirectories.insert({info.st_dev, info.st_ino});
    }
}

} // namespace platform::posix
