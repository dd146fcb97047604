#include "putty_names/key_names.h"
#include "putty_names/windows_1252.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each byte of the code page and the character it stands for, at the edges of its
// ranges: ASCII, the 0x80-0x9F block (where the five undefined bytes stand for the
// control character of the same number) and Latin-1 from 0xA0 on.
TEST(Windows1252, MapsEachByteAtTheEdgesOfItsRanges) {
    const struct Case {
        unsigned char byte;
        char32_t c;
    } cases[] = {
        {0x00, U'\u0000'}, {0x7F, U'\u007F'}, {0x80, U'\u20AC'}, {0x81, U'\u0081'},
        {0x8A, U'\u0160'}, {0x9D, U'\u009D'}, {0x9F, U'\u0178'}, {0xA0, U'\u00A0'},
        {0xA1, U'\u00A1'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromWindows1252(c.byte), c.c) << int(c.byte);
        EXPECT_EQ(ToWindows1252(c.c), std::optional<unsigned char>(c.byte)) << int(c.byte);
    }
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(ToWindows1252(FromWindows1252(static_cast<unsigned char>(byte))),
                  std::optional<unsigned char>(byte))
            << byte;
    // Characters the code page does not hold.
    for (const char32_t c : {U'\u0100', U'\u03A9', U'\u2028', U'\uFFFD', U'\U0001F600'})
        EXPECT_EQ(ToWindows1252(c), std::nullopt) << int(c);
}

TEST(DecodeUtf8, TakesStrictUtf8Only) {
    const struct Case {
        std::string bytes;
        std::optional<std::u32string> text;
    } cases[] = {
        {"", U""},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xc2\x80", U"\u0080"},
        {"\xc2\xa0", U"\u00a0"},
        {"\xdf\xbf", U"\u07ff"},
        {"\xe0\xa0\x80", U"\u0800"},
        {"\xef\xbf\xbf", U"\uffff"},
        {"\xf0\x90\x80\x80", U"\U00010000"},
        {"\xf4\x8f\xbf\xbf", U"\U0010ffff"},
        {"\xc0\x80", std::nullopt},         // overlong
        {"\xc1\xbf", std::nullopt},         // overlong
        {"\xe0\x9f\xbf", std::nullopt},     // overlong
        {"\xf0\x8f\xbf\xbf", std::nullopt}, // overlong
        {"\xed\xa0\x80", std::nullopt},     // a surrogate
        {"\xf4\x90\x80\x80", std::nullopt}, // beyond U+10FFFF
        {"\xf5\x80\x80\x80", std::nullopt},
        {"\x80", std::nullopt},     // a continuation byte alone
        {"\xe2\x82", std::nullopt}, // cut short
        {"\xc3\x41", std::nullopt}, // no continuation
        {"caf\xe9", std::nullopt},  // Windows-1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

// The key PuTTY for Windows gives a session that PuTTY for Unix names in UTF-8: its name
// in Windows-1252 where the code page holds every character, else its bytes as they are.
TEST(WindowsKeyName, NamesTheSessionInTheCodePage) {
    const struct Case {
        std::string key;
        std::string windowsKey;
    } cases[] = {
        {"web", "web"},
        {"caf%C3%A9", "caf%E9"},
        {"%C2%A0x", "%A0x"},  // no-break space, the first Latin-1 character
        {"%E2%82%AC", "%80"}, // the euro sign
        {"%C2%81", "%81"},    // an undefined byte's control character
        {"%C5%B8", "%9F"},    // Y with diaeresis, the last of the 0x80 block
        {"%CE%A9", "%CE%A9"}, // omega: not in the code page
        {"caf%C3%A9%CE%A9", "caf%C3%A9%CE%A9"},
        {"lat%E9", "lat%E9"}, // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsKeyName(c.key), c.windowsKey) << c.key;
}

} // namespace
