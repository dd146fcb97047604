#include "platform/charset.h"

#include <windows.h>

namespace platform {

// All go by the system's ANSI code page, the one the "A" functions that give us the
// bytes use: a trail byte of a double-byte character is never taken for a letter or cut
// off on its own.

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    if (!folded.empty())
        CharLowerBuffA(folded.data(), DWORD(folded.size()));
    return folded;
}

std::string WithoutLastCharacter(const std::string& text) {
    const char* begin = text.c_str();
    return text.substr(0, std::size_t(CharPrevA(begin, begin + text.size()) - begin));
}

std::size_t CharacterLength(std::string_view text) {
    if (text.empty())
        return 0;
    // A lead byte at the end of the text, or before a NUL, has no second byte.
    if (text.size() >= 2 && text[1] != '\0' && IsDBCSLeadByte(static_cast<BYTE>(text[0])))
        return 2;
    return 1;
}

} // namespace platform
