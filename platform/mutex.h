#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A named mutex that marks the one running copy of a program.
//
// Claim tries to take the mutex and learns whether another holder has it in one
// step, so two copies started at the same moment can never both come away owning it.
// Win32: CreateMutexA, with ERROR_ALREADY_EXISTS meaning another holder; POSIX:
// flock(LOCK_EX | LOCK_NB) on "<InstanceDirectory()>/<name>.lock". Names are compared
// exactly, letter case included.
//
// A holder gives the claim up with Release, by destroying the object, or by ending in
// any way at all: the system drops it with the process, so a crashed holder leaves no
// stale claim behind. The claim is never inherited by child processes.
class NamedMutex {
public:
    // Owns the mutex when no one else held it; otherwise owns nothing and
    // alreadyExisted() is true. Raises Error when the attempt cannot be made (POSIX:
    // the directory or the lock file cannot be had; Win32: CreateMutexA fails).
    static NamedMutex Claim(const std::string& name);

    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    // Releases a claim still held, ignoring any fault the system reports.
    ~NamedMutex();

    bool owned() const { return m_handle != kNoHandle; }
    bool alreadyExisted() const { return !owned(); }

    // Gives the claim up. The claim is gone afterwards in any case; raises Error
    // when the system reports a fault in closing it.
    void Release();

private:
    static constexpr std::intptr_t kNoHandle = -1;
    explicit NamedMutex(std::intptr_t handle)
        : m_handle(handle) {}

    std::intptr_t m_handle = kNoHandle;
};

// The directory, private to the current user, in which copies of the program meet:
// the POSIX lock files live there, and anything else that must be found by name
// alone (a local socket, see platform/socket_path.h) belongs beside them. POSIX:
// "quorvel" under the user's cache directory ($XDG_CACHE_HOME, else ~/.cache) whatever
// else the environment holds, so every copy of the user's finds it; created with mode
// 0700, and given 0700 back when it is the user's own with another mode. Raises Error
// when no such directory can be had (a symbolic link or another user's directory
// there). Win32: named objects need no directory, and the result is empty.
std::string InstanceDirectory();

} // namespace platform
