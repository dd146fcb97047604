// The POSIX backend's character set, UTF-8: which capitals fold, how much Backspace
// takes back, and where a character ends. The Windows backend's code pages are tried under Wine
// (win32_locale_test.cpp).

#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

struct TextCase {
    const char* what;
    std::string text;
    std::string result;
};

TEST(Utf8Charset, FoldsCapitals) {
    const TextCase cases[] = {
        {"ASCII letters only", "AZaz@[`{09", "azaz@[`{09"},
        {"Latin 1 but the multiplication sign", "\xC3\x80\xC3\x9E\xC3\x97\xC3\x9F",
         "\xC3\xA0\xC3\xBE\xC3\x97\xC3\x9F"},
        {"Latin Extended A in both pairings and Y diaeresis", "\xC4\x80\xC4\xB9\xC5\xB8",
         "\xC4\x81\xC4\xBA\xC3\xBF"},
        {"Greek and Cyrillic", "\xCE\xA3\xCE\x86\xD0\x96\xD0\x81",
         "\xCF\x83\xCE\xAC\xD0\xB6\xD1\x91"},
        {"bytes that are not UTF 8 stay",
         "A\xC3"
         "B\xE9\x80",
         "a\xC3"
         "b\xE9\x80"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(platform::FoldCase(c.text), c.result) << c.what;
}

TEST(Utf8Charset, ReadsAWholeSequenceAsACharacter) {
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 0},
        {"ab", 1},
        {"\xC3\xA9x", 2},
        {"\xE2\x80\xBA", 3},
        {"\xF0\x9F\x98\x80", 4},
        // A sequence cut short, a lead before a byte that continues nothing, a lone
        // continuation byte, and leads that start no character at all.
        {"\xE2\x80", 1},
        {"\xC3x", 1},
        {"\xBA", 1},
        {"\xC0\x80", 1},
        {"\xF5\x80\x80\x80", 1},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(platform::CharacterLength(text), length) << testing::PrintToString(text);
}

TEST(Utf8Charset, BackspaceTakesTheLastCharacter) {
    const TextCase cases[] = {
        {"an ASCII letter", "ab", "a"},
        {"two and four byte sequences", "a\xC3\xA9\xF0\x9F\x98\x80", "a\xC3\xA9"},
        {"a byte of another code page", "a\xE9", "a"},
        {"a stray continuation byte alone", "\xC3\xA9\xA9", "\xC3\xA9"},
        {"an incomplete sequence byte by byte", "a\xE2\x82", "a\xE2"},
        {"nothing", "", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(platform::WithoutLastCharacter(c.text), c.result) << c.what;
}

} // namespace
