#include "platform/secure_wipe.h"

namespace platform {

void SecureWipe(std::string& text) {
    // Growing to the capacity never reallocates, and makes the spare bytes ours to write.
    text.resize(text.capacity());
    SecureWipe(text.data(), text.size());
    text.clear();
}

} // namespace platform
