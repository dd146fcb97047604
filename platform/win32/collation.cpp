#include "platform/collation.h"

#include <windows.h>

namespace platform {

// A sorted list box compares its texts with CompareString for the user's default locale,
// case ignored, after turning them into UTF-16 from the ANSI code page; a sort key made
// with the same locale and flags orders as that comparison does. LOCALE_USE_CP_ACP reads
// the bytes in the system's ANSI code page, as the list box does, rather than in the
// code page of the user's locale.
std::string ListOrderKey(std::string_view name) {
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE | LOCALE_USE_CP_ACP;
    // An empty text has no key of its own: it sorts first, as CompareString puts it.
    const int length = name.empty() ? 0
                                    : LCMapStringA(LOCALE_USER_DEFAULT, kFlags, name.data(),
                                                   int(name.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::string key(std::size_t(length), '\0');
    LCMapStringA(LOCALE_USER_DEFAULT, kFlags, name.data(), int(name.size()), key.data(), length);
    return key;
}

} // namespace platform
