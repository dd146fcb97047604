#include "platform/mutex.h"

#include "platform/error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::string NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeDirectory() {
    if (std::string home = NonEmptyVariable("HOME"); !home.empty())
        return home;
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    throw Error("Unable to find the home directory");
}

void MakeDirectory(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw Error("Unable to create the directory " + dir);
}

// The user's own cache directory, made (mode 0700, as a new one should be) when missing.
std::string CacheDirectory() {
    std::string cache = NonEmptyVariable("XDG_CACHE_HOME");
    if (cache.empty())
        cache = HomeDirectory() + "/.cache";
    MakeDirectory(cache);
    return cache;
}

// Makes `dir` a directory that only this user can enter or change, as a lock or a
// socket that another user could plant first would stop or impersonate this program.
// A directory of the user's own with a wider mode (made under another umask, or
// changed by hand) gets 0700 back; anything else there (a symbolic link, a
// directory of another user's) is refused.
void MakePrivateDirectory(const std::string& dir) {
    MakeDirectory(dir);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    const bool usable = fd >= 0 && fstat(fd, &info) == 0 && info.st_uid == geteuid() &&
                        ((info.st_mode & 07777) == 0700 || fchmod(fd, 0700) == 0);
    if (fd >= 0)
        close(fd);
    if (!usable)
        throw Error("Unable to use the directory " + dir);
}

} // namespace

// Never $XDG_RUNTIME_DIR: a copy started outside the desktop session (from a terminal
// over ssh, su, cron) has none, or another, and would not meet the copy that has it.
// The cache directory follows from what also decides where the user's settings and
// sessions are.
std::string InstanceDirectory() {
    const std::string dir = CacheDirectory() + "/quorvel";
    MakePrivateDirectory(dir);
    return dir;
}

NamedMutex NamedMutex::Claim(const std::string& name) {
    // The lock file is never removed: deleting it while another copy has it open
    // would let a third copy lock a fresh file of the same name beside the second.
    const std::string path = InstanceDirectory() + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw Error("Unable to open " + path);
    // One that someone else left while the directory was open to them is not a lock
    // any copy of ours takes.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        throw Error("Unable to use " + path);
    }
    int rc;
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return NamedMutex(fd);
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
        return NamedMutex(kNoHandle);
    throw Error("Unable to lock " + path);
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        if (owned())
            close(static_cast<int>(m_handle));
        m_handle = std::exchange(other.m_handle, kNoHandle);
    }
    return *this;
}

NamedMutex::~NamedMutex() {
    if (owned())
        close(static_cast<int>(m_handle));
}

void NamedMutex::Release() {
    if (!owned())
        return;
    const int fd = static_cast<int>(std::exchange(m_handle, kNoHandle));
    // Linux closes the descriptor even when close reports EINTR; only a real
    // fault is worth telling.
    if (close(fd) != 0 && errno != EINTR)
        throw Error("Unable to release the lock");
}

} // namespace platform
