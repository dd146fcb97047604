#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Typed text in the user's character set: the ANSI code page on Windows (where each
// character is one or two bytes), UTF-8 elsewhere.

// `text` with its capitals turned into small letters, as far as the character set knows
// them; every other byte stays as it is, and the length is kept. Elsewhere than Windows that
// is ASCII and, in UTF-8, the Latin-1, Latin Extended-A, Greek and Cyrillic capitals of two
// bytes each.
std::string FoldCase(std::string_view text);

// `text` without its last character: both bytes of a double-byte character on Windows, a
// whole UTF-8 sequence elsewhere when the text ends in one; otherwise its last byte.
std::string WithoutLastCharacter(const std::string& text);

// The number of bytes of the character that `text` starts with: 0 for no text, 1 for a
// byte that starts no whole character. Text is only ever cut between characters: in a
// double-byte code page the second byte of a character may equal an ASCII one ("\", "|").
std::size_t CharacterLength(std::string_view text);

} // namespace platform
