#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Overwrites `size` bytes at `data` with zeros in a way the compiler may not drop as
// a dead store, so a secret does not outlive its use in memory. POSIX: explicit_bzero;
// Windows: SecureZeroMemory.
void SecureWipe(void* data, std::size_t size);

// Zeros every byte the string holds, its spare capacity included (where a longer
// value it held before may still lie), and leaves it empty with its buffer kept.
void SecureWipe(std::string& text);

} // namespace platform
