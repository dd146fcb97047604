#pragma once

// The text conversions between PuTTY for Unix's bytes (UTF-8, or anything) and the
// ANSI code page PuTTY for Windows stores its names in (Windows-1252 here).

#include <optional>
#include <string>

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), or nothing.
std::optional<std::u32string> DecodeUtf8(const std::string& bytes);

// The same rules a byte at a time, for text read in pieces.
class Utf8Decoder {
public:
    enum class Step { More, Character, Invalid };
    // Takes the next byte: Character when it completes one, which is then in `c`;
    // Invalid when the bytes so far are not UTF-8 (the decoder then starts afresh).
    Step Feed(unsigned char byte, char32_t& c);
    // Whether no character is left half read.
    bool AtBoundary() const { return m_left == 0; }

private:
    char32_t m_code = 0;
    char32_t m_least = 0;
    int m_left = 0;
};

// Windows-1252 as Windows maps it; the five bytes the code page leaves undefined map
// to the control character of the same number.
char32_t FromWindows1252(unsigned char byte);
std::optional<unsigned char> ToWindows1252(char32_t c);
