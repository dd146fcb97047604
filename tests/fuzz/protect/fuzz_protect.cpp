// The protected password form. Any text given to Unprotect is refused unless it is a
// value Protect made (which a fuzzer cannot forge without the key); any secret comes
// back from its protected form, and that form with any one character changed, cut
// short or lengthened is refused.

#include "fuzz/fuzz_support.h"
#include "platform/protect.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Another character that base64 may hold at that place, so that the change gets past
// the decoding and reaches the authentication.
char OtherBase64Char(char c) {
    const char* at = std::strchr(kBase64, c);
    return at && *at ? kBase64[(at - kBase64 + 1) % 64] : 'A';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Home();
    const std::string input = fuzz_support::Bytes(data, size);

    FUZZ_CHECK(!platform::Unprotect(input));

    const std::string stored = platform::Protect(input);
    FUZZ_CHECK(platform::IsProtected(stored));
    for (const char c : stored)
        FUZZ_CHECK(c > 0x20 && c < 0x7F);
    FUZZ_CHECK(platform::Unprotect(stored) == input);

    const std::size_t marker = std::strlen(platform::kProtectedMarker);
    for (std::size_t i = marker; i < stored.size(); ++i) {
        std::string damaged = stored;
        damaged[i] = OtherBase64Char(damaged[i]);
        FUZZ_CHECK(!platform::Unprotect(damaged));
    }
    // A byte of the input's choosing at a place of its choosing.
    if (size > 0) {
        std::string damaged = stored;
        damaged[data[0] % damaged.size()] ^= static_cast<char>(data[size - 1] | 1);
        FUZZ_CHECK(!platform::Unprotect(damaged));
    }
    FUZZ_CHECK(!platform::Unprotect(stored.substr(0, stored.size() - 1 - size % 8)));
    FUZZ_CHECK(!platform::Unprotect(stored + "A"));
    FUZZ_CHECK(!platform::Unprotect(stored + "===="));
    return 0;
}
