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

// A directory that only this user can enter or change: anything else (a symbolic
// link, a directory of another user's, one others may write to) could let another
// user plant a lock or a socket first and so stop or impersonate this program.
bool IsPrivateDirectory(const std::string& dir) {
    struct stat info {};
    return lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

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

} // namespace

std::string InstanceDirectory() {
    if (std::string runtime = NonEmptyVariable("XDG_RUNTIME_DIR");
        !runtime.empty() && IsPrivateDirectory(runtime))
        return runtime;
    // Under the user's own home rather than /tmp, where anyone could take the name first.
    const std::string dir = CacheDirectory() + "/quorvel";
    MakeDirectory(dir);
    if (!IsPrivateDirectory(dir))
        throw Error("Unable to use the directory " + dir);
    return dir;
}

NamedMutex NamedMutex::Claim(const std::string& name) {
    // The lock file is never removed: deleting it while another copy has it open
    // would let a third copy lock a fresh file of the same name beside the second.
    const std::string path = InstanceDirectory() + "/" + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw Error("Unable to open " + path);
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
