#pragma once

// Places that refuse a write (or a read), for root and ordinary users alike. Root
// ignores permission bits, so for root a read-only file or directory is made immutable
// (FS_IMMUTABLE_FL) instead, and an unreadable one costs root its capabilities to read
// past modes; where even that is not possible the case is skipped.

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform_tests {

// Makes `path` (a file or a directory) unwritable for the life of the object.
class ReadOnly {
public:
    explicit ReadOnly(std::string path)
        : m_path(std::move(path)) {
        struct stat st {};
        if (stat(m_path.c_str(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        if (geteuid() != 0) {
            m_active = chmod(m_path.c_str(), m_mode & ~0222) == 0;
            m_immutable = false;
        } else {
            m_active = SetImmutable(true);
            m_immutable = true;
        }
    }
    ~ReadOnly() {
        if (!m_active)
            return;
        if (m_immutable)
            SetImmutable(false);
        else
            chmod(m_path.c_str(), m_mode);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    // False where the place could not be made unwritable (root on a file system
    // without the immutable flag): the caller skips the case.
    bool active() const { return m_active; }

private:
    bool SetImmutable(bool on) {
        const int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return ok;
    }

    std::string m_path;
    mode_t m_mode = 0;
    bool m_active = false;
    bool m_immutable = false;
};

// Makes `path` unreadable (mode 000) for the calling thread for the life of the object.
// Root reads past any mode, so for root this thread also lays down, for that time, the
// two capabilities that let it (they stay permitted, and come back at the end).
class Unreadable {
public:
    explicit Unreadable(std::string path)
        : m_path(std::move(path)) {
        struct stat st {};
        if (stat(m_path.c_str(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        m_active = chmod(m_path.c_str(), 0) == 0;
        if (m_active && geteuid() == 0)
            m_active = m_droppedCaps = SetDacCaps(false);
    }
    ~Unreadable() {
        if (m_droppedCaps)
            SetDacCaps(true);
        chmod(m_path.c_str(), m_mode);
    }
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;

    bool active() const { return m_active; }

private:
    static bool SetDacCaps(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return false;
        const __u32 dac = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = on ? (data[0].effective | dac) : (data[0].effective & ~dac);
        return syscall(SYS_capset, &header, data) == 0;
    }

    std::string m_path;
    mode_t m_mode = 0;
    bool m_active = false;
    bool m_droppedCaps = false;
};

inline mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline bool PathExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

} // namespace platform_tests
