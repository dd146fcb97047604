#pragma once

// Shared by the fuzz targets: property checks that stop the run, and the private home
// that the targets writing files use.

#include "support/test_home.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A violated property is a finding: it must stop the run like a crash does.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz_support {

// HOME, PUTTYDIR, XDG_CONFIG_HOME and XDG_RUNTIME_DIR point into a directory of the
// process's own for its whole life, on tmpfs where there is one: the atomic writes
// fsync every file, which would otherwise cost more than the code under test.
inline const testing_support::TestHome& Home() {
    static const testing_support::TestHome home(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    return home;
}

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz_support
