#include "freed_memory.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Plain storage: the watch itself must not allocate.
char g_bytes[256];
std::size_t g_length = 0;
std::atomic<bool> g_watching{false};
std::atomic<int> g_paused{0};
std::atomic<int> g_found{0};

// Each block carries its size in front of it, so that every delete knows it.
constexpr std::size_t kHeader = sizeof(std::max_align_t);

void Look(const void* block, std::size_t size) {
    if (!g_watching || g_paused > 0)
        return;
    const char* begin = static_cast<const char*>(block);
    if (std::search(begin, begin + size, g_bytes, g_bytes + g_length) != begin + size)
        ++g_found;
}

} // namespace

namespace freed_memory {

void Watch(std::string_view bytes) {
    g_length = std::min(bytes.size(), sizeof g_bytes);
    std::memcpy(g_bytes, bytes.data(), g_length);
    g_found = 0;
    g_watching = true;
}

int Stop() {
    g_watching = false;
    return g_found;
}

Pause::Pause() {
    ++g_paused;
}

Pause::~Pause() {
    --g_paused;
}

} // namespace freed_memory

void* operator new(std::size_t size) {
    auto* header = static_cast<char*>(std::malloc(kHeader + size));
    if (!header)
        throw std::bad_alloc();
    std::memcpy(header, &size, sizeof size);
    return header + kHeader;
}

void operator delete(void* block) noexcept {
    if (!block)
        return;
    char* header = static_cast<char*>(block) - kHeader;
    std::size_t size;
    std::memcpy(&size, header, sizeof size);
    Look(block, size);
    std::free(header);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
