/*
 * Tests the codec between session display names and registry key names. UrlEncode turns each byte
 * it must escape into %XX with upper-case hex. UrlDecode turns each %XX pair back into a byte and
 * keeps every other character. HexToInt64 reads the hex text of a pair. Fixed tables pin exact
 * outputs, and round trips check that names come back. A malformed escape decodes to a NUL byte
 * rather than failing.
 */
#include "putty_names/key_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// One row serves both directions: encoding display gives key, and decoding key gives display.
struct CodecCase {
    std::string display;
    std::string key;
};

// Display name -> key name, as PuTTY for Windows names the key.
const CodecCase kEncodeCases[] = {
    {"", ""},
    {"my server", "my%20server"},
    {"it's a test", "it's%20a%20test"},
    {"it's", "it's"},
    {"C:\\x*", "C:%5Cx%2A"},
    {"100%", "100%25"},
    {"what?", "what%3F"},
    {".hidden", "%2Ehidden"},
    {"..x", "%2E.x"},
    {"a.b.", "a.b."},
    {"a+b", "a+b"},
    {"db+cache", "db+cache"},
    {"Bob's box", "Bob's%20box"},
    {"a/b", "a/b"},
    {"~tilde", "~tilde"},
    {"x%41y", "x%2541y"},
    {"[x]:\"<>|", "[x]:\"<>|"},
    {"tab\there", "tab%09here"},
    {"del\x7f", "del%7F"},
    {"caf\xe9", "caf%E9"},        // Windows-1252
    {"caf\xc3\xa9", "caf%C3%A9"}, // UTF-8
    {"nul\0x"s, "nul%00x"},
    {"!\"#$&()+,-./:;<=>@[]^_`{|}~", "!\"#$&()+,-./:;<=>@[]^_`{|}~"},
};

// Space, %, *, ?, backslash, control bytes, 0x7F and above, and only a leading dot are escaped; an
// apostrophe, + and / stay as they are.
TEST(UrlEncode, EscapesAsPuttyForWindows) {
    for (const auto& c : kEncodeCases)
        EXPECT_EQ(UrlEncode(c.display), c.key) << "display name: " << c.display;
}

TEST(UrlEncode, LettersDigitsAndSafeBytesAreTheirOwnKeyName) {
    std::string all;
    // Space (0x20) is left out because it is escaped, and so are the four characters the condition
    // skips.
    for (int c = 0x21; c <= 0x7E; ++c)
        if (c != '%' && c != '*' && c != '?' && c != '\\')
            all += static_cast<char>(c);
    ASSERT_EQ(all.front(), '!'); // so "." is not leading
    EXPECT_EQ(UrlEncode(all), all);
}

// Bytes 0xAB to 0xFF check that the letters of the escape are upper case.
TEST(UrlEncode, EveryEscapeIsUpperCaseHex) {
    EXPECT_EQ(UrlEncode("\xab\xcd\xef"), "%AB%CD%EF");
    EXPECT_EQ(UrlEncode("\xff"), "%FF");
}

// Key name -> display name.
const CodecCase kDecodeCases[] = {
    {"", ""},
    {"my server", "my%20server"},
    {"it's a test", "it's%20a%20test"},
    {"it's", "it%27s"},
    {"a+b", "a+b"},
    {"J", "%4a"},
    {"J", "%4A"},
    {".", "%2E"},
    {".", "%2e"}, // PuTTY itself would give "N"
    {"\0"s, "%zz"},
    {"bad\0"s, "bad%zz"},
    {"ab\0cd"s, "ab%zzcd"},
    {"\x04", "%4H"},
    {"\x04", "%4h"},
    {"ab\0"s, "ab%"},
    {"ab\0"s, "ab%4"},
    {"\0"s, "%"},
    {"x/y", "x%2fy"},
    {"x/y", "x/y"},
    {"\0"
     "1"s,
     "%%41"}, // the pair "%4" is not hex
    {"caf\xe9", "caf%E9"},
    {"caf\xc3\xa9", "caf%c3%a9"},
    {"%", "%25"},
};

// Lower-case hex decodes too, and %27 gives an apostrophe even though encoding keeps it bare. An
// escape always takes the two characters after %, so "%%41" reads the pair "%4" as 0 and keeps
// "1".
TEST(UrlDecode, DecodesPairsAndKeepsEveryOtherCharacter) {
    for (const auto& c : kDecodeCases)
        EXPECT_EQ(UrlDecode(c.key), c.display) << "key name: " << c.key;
}

// Putting the byte between letters checks that a dot is escaped only at the start and that NUL
// survives mid-string.
TEST(UrlCodec, EverySingleByteComesBack) {
    for (int b = 0; b < 256; ++b) {
        const std::string name(1, static_cast<char>(b));
        EXPECT_EQ(UrlDecode(UrlEncode(name)), name) << "byte " << b;
        const std::string inside = "a" + name + "z";
        EXPECT_EQ(UrlDecode(UrlEncode(inside)), inside) << "byte " << b;
    }
}

// Text that looks like an escape, such as "%zz" or "%2E", comes back because encoding turns % into
// %25.
TEST(UrlCodec, NamesComeBack) {
    for (const char* name :
         {"web", "my server", "it's a test", "C:\\x*", "100%", ".hidden", "db+cache", "Bob's box",
          "a/b", "x%41y", "caf\xc3\xa9", "%zz", "ab%", "..", " lead and trail ", "%2E"})
        EXPECT_EQ(UrlDecode(UrlEncode(name)), name) << name;
}

// Only keys already in encoded form come back; "it%27s" would encode to "it's".
TEST(UrlCodec, KeyNamesThatPuttyWritesAreReachedFromTheirDisplayNames) {
    for (const char* key : {"it's", "db+cache", "Bob's%20box", "%2Ehidden", "a.b", "x%2541y"})
        EXPECT_EQ(UrlEncode(UrlDecode(key)), key) << key;
}

struct HexCase {
    std::string text;
    std::uint64_t value;
};

// Digits may end in one h or H, so "10h" gives 0x10. Any other non-hex character makes the whole
// value 0, so "12g4" gives 0.
const HexCase kHexCases[] = {
    {"", 0},       {"0", 0},       {"4a", 0x4A}, {"4A", 0x4A},
    {"ff", 0xFF},  {"zz", 0},      {"4H", 4},    {"4h", 4},
    {"H", 0},      {"1F2", 0x1F2}, {"12g4", 0},  {"ffffffffffffffff", 0xFFFFFFFFFFFFFFFFull},
    {"10h", 0x10}, {"1HH", 0},     {"4 ", 0},
};

TEST(HexToInt64, ReadsHexDigits) {
    for (const auto& c : kHexCases)
        EXPECT_EQ(HexToInt64(c.text), c.value) << "text: " << c.text;
}

} // namespace
