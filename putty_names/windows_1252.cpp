#include "putty_names/windows_1252.h"

namespace {

// Bytes 0x80..0x9F.
const char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::optional<unsigned char> ToWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

Utf8Decoder::Step Utf8Decoder::Feed(unsigned char byte, char32_t& c) {
    if (m_left == 0) {
        if (byte < 0x80) {
            c = byte;
            return Step::Character;
        }
        if (byte >= 0xC2 && byte <= 0xDF)
            m_left = 1, m_code = byte & 0x1F, m_least = 0x80;
        else if (byte >= 0xE0 && byte <= 0xEF)
            m_left = 2, m_code = byte & 0x0F, m_least = 0x800;
        else if (byte >= 0xF0 && byte <= 0xF4)
            m_left = 3, m_code = byte & 0x07, m_least = 0x10000;
        else
            return Step::Invalid;
        return Step::More;
    }
    if ((byte & 0xC0) != 0x80) {
        m_left = 0;
        return Step::Invalid;
    }
    m_code = (m_code << 6) | (byte & 0x3F);
    if (--m_left > 0)
        return Step::More;
    if (m_code < m_least || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))
        return Step::Invalid;
    c = m_code;
    return Step::Character;
}

std::optional<std::u32string> DecodeUtf8(const std::string& bytes) {
    std::u32string out;
    Utf8Decoder decoder;
    for (const char byte : bytes) {
        char32_t c;
        switch (decoder.Feed(static_cast<unsigned char>(byte), c)) {
        case Utf8Decoder::Step::Character:
            out += c;
            break;
        case Utf8Decoder::Step::Invalid:
            return std::nullopt;
        case Utf8Decoder::Step::More:
            break;
        }
    }
    if (!decoder.AtBoundary())
        return std::nullopt;
    return out;
}
