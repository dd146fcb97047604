#pragma once

// Two ways for a test to make file writes fail for want of space: a small tmpfs that is
// filled up (the real ENOSPC, where this user may mount one) and a file-size limit on
// the test process itself (EFBIG, available to any user).

#include <string>
#include <sys/resource.h>

namespace testing_support {

// A tmpfs of `bytes` mounted at `dir` (created when missing) for the life of the
// object, or nothing at all when mounting is not permitted here.
class SmallTmpfs {
public:
    SmallTmpfs(std::string dir, std::size_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    // Takes up every block still free with a file "filler" in it.
    void Fill() const;

private:
    std::string m_dir;
    bool m_mounted = false;
};

// While it lives, no file of this process may grow past `bytes`: writes beyond fail
// with EFBIG (SIGXFSZ, which would end the process, is ignored meanwhile). It applies
// to the whole process, so only while no other thread writes files.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace testing_support
