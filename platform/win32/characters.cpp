#include "platform/characters.h"

#include <windows.h>

namespace platform {

std::size_t CharacterLength(std::string_view text) {
    if (text.empty())
        return 0;
    // A lead byte at the end of the text, or before a NUL, has no second byte.
    if (text.size() >= 2 && text[1] != '\0' && IsDBCSLeadByte(static_cast<BYTE>(text[0])))
        return 2;
    return 1;
}

} // namespace platform
