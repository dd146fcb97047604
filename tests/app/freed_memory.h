#pragma once

#include <string_view>

// Looks into every block this program frees through operator delete, while a watch is on,
// for bytes that must not be left behind in freed memory (a password): replaces the global
// operator new and delete of the test program.
namespace freed_memory {

// Starts watching for `bytes` (at most 255 of them).
void Watch(std::string_view bytes);
// Ends the watch; how many freed blocks held the bytes meanwhile.
int Stop();

// No block is looked into while one lives: for a stand-in of the system, which has its
// own rules for what it is given.
class Pause {
public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
};

} // namespace freed_memory
