#include "platform/secure_wipe.h"

#include <cstring>

namespace platform {

void SecureWipe(void* data, std::size_t size) {
    explicit_bzero(data, size);
}

} // namespace platform
