#pragma once

// Percent escapes, "%" and two hex digits for a byte: the one form in which session names,
// addresses and links travel through a line, a file or a terminal.

#include "text/ascii.h"

#include <optional>
#include <string>
#include <string_view>

// The byte that "%" and the two characters at `text[i + 1]`, `text[i + 2]` stand for, or -1
// when they are not two hex digits (of either case) or the text ends before them.
inline int PercentEscapeAt(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size())
        return -1;
    const int high = HexDigitValue(text[i + 1]);
    const int low = HexDigitValue(text[i + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Appends `bytes` to `out`, each byte for which `escaped(byte)` holds written as "%" and two
// upper-case hex digits. `escaped` must hold for "%" itself, so that the text reads back.
template <typename Escaped>
void AppendPercentEscaped(std::string& out, std::string_view bytes, Escaped escaped) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            out += '%';
            out += kUpperHexDigits[byte >> 4];
            out += kUpperHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// `text` with each "%" and two hex digits made the byte they stand for; any other "%" stays
// as it is.
inline std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (const int byte = PercentEscapeAt(text, i); byte >= 0) {
                out += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// What AppendPercentEscaped wrote with the same `escaped`, read back; nothing when the text
// holds a byte that would have been escaped, or a "%" without two hex digits after it.
template <typename Escaped>
std::optional<std::string> StrictPercentDecoded(std::string_view text, Escaped escaped) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            if (escaped(static_cast<unsigned char>(text[i])))
                return std::nullopt;
            out += text[i];
            continue;
        }
        const int byte = PercentEscapeAt(text, i);
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}
