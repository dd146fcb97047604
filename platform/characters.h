#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The system's text, a character at a time: UTF-8 on POSIX; on Windows the ANSI code
// page, where in a double-byte code page (Shift-JIS, GBK, Big5, ...) a lead byte and the
// byte after it are one character, and that second byte may equal an ASCII one ("\",
// "|"). Text is only ever cut between characters.
//
// The number of bytes of the character that `text` starts with: 0 for no text, 1 for a
// byte that starts no whole character.
std::size_t CharacterLength(std::string_view text);

} // namespace platform
