#pragma once

// The text conversions between PuTTY for Unix's bytes (UTF-8, or anything) and the
// ANSI code page PuTTY for Windows stores its names in (Windows-1252 here).

#include <optional>
#include <string>

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), or nothing.
std::optional<std::u32string> DecodeUtf8(const std::string& bytes);

// Windows-1252 as Windows maps it; the five bytes the code page leaves undefined map
// to the control character of the same number.
char32_t FromWindows1252(unsigned char byte);
std::optional<unsigned char> ToWindows1252(char32_t c);
