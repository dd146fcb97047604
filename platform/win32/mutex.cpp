// Named mutex for Windows: CreateMutexA, which creates the mutex or opens the one
// another copy holds and says which in the same call.

#include "platform/mutex.h"

#include "platform/error.h"

#include <utility>
#include <windows.h>

namespace platform {

namespace {

void CloseMutex(std::intptr_t handle) {
    HANDLE mutex = reinterpret_cast<HANDLE>(handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace

std::string InstanceDirectory() {
    return {};
}

NamedMutex NamedMutex::Claim(const std::string& name) {
    // No security attributes: the handle is not inherited by started programs.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
    if (!mutex)
        throw Error("Unable to create the mutex " + name);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return NamedMutex(kNoHandle);
    }
    return NamedMutex(reinterpret_cast<std::intptr_t>(mutex));
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        if (owned())
            CloseMutex(m_handle);
        m_handle = std::exchange(other.m_handle, kNoHandle);
    }
    return *this;
}

NamedMutex::~NamedMutex() {
    if (owned())
        CloseMutex(m_handle);
}

void NamedMutex::Release() {
    if (!owned())
        return;
    HANDLE mutex = reinterpret_cast<HANDLE>(std::exchange(m_handle, kNoHandle));
    ReleaseMutex(mutex);
    if (!CloseHandle(mutex))
        throw Error("Unable to release the mutex");
}

} // namespace platform
