#include "platform/mutex.h"

#include "platform/error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

bool IsPrivateDirectory(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

std::string InstanceDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    // /tmp is shared by every user, so someone else may have created this name first
    // to catch our lock; lstat refuses a symbolic link planted in its place.
    const std::string dir = "/tmp/quorvel-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw Error("Unable to create the directory " + dir);
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0 || !IsPrivateDirectory(info))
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
