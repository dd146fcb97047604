// The Windows backend in the user's locale, under Wine: each suite runs in a process started
// with the locale it names (LC_ALL, which Wine reads even where the system has no such
// locale of its own), see CMakeLists.txt. The filter's case folding and Backspace by the
// ANSI code page, where a character ends, and the list's keys against CompareStringA, which
// a sorted list box uses.

#include "platform/charset.h"
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

struct TextCase {
    const char* what;
    std::string text;
    std::string result;
};

// The locale Wine chose for this process, as Windows names it ("de-DE").
std::string UserLocaleName() {
    char name[LOCALE_NAME_MAX_LENGTH] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNAME, name, sizeof name);
    return name;
}

// The test was started in the locale and code page its cases are written for.
void ExpectLocale(UINT codePage) {
    const char* locale = std::getenv("QUORVEL_WINDOWS_LOCALE");
    ASSERT_NE(locale, nullptr) << "started without QUORVEL_WINDOWS_LOCALE";
    ASSERT_EQ(UserLocaleName(), locale);
    ASSERT_EQ(GetACP(), codePage);
}

// Every pair of `names` compares by key as CompareStringA compares it.
void ExpectKeysCompareAsCompareString(const std::vector<std::string>& names) {
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const int compared = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                                                int(a.size()), b.data(), int(b.size()));
            const std::string keyA = platform::ListOrderKey(a), keyB = platform::ListOrderKey(b);
            const int byKey = keyA < keyB   ? CSTR_LESS_THAN
                              : keyB < keyA ? CSTR_GREATER_THAN
                                            : CSTR_EQUAL;
            EXPECT_EQ(byKey, compared) << a << " against " << b;
        }
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::ListOrderKey(a) < platform::ListOrderKey(b);
    });
    return names;
}

// Windows-1252, the code page of the Western locales and of Wine's C locale.

TEST(Cp1252, FoldsTheCodePagesCapitals) {
    ExpectLocale(1252);
    const TextCase cases[] = {
        {"ASCII", "AZaz@[`{09", "azaz@[`{09"},
        {"accented capitals", "CAF\xC9 \xC9LAN \xC0\xDE", "caf\xE9 \xE9lan \xE0\xFE"},
        {"the capitals between 0x80 and 0x9F", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
        {"the multiplication sign and sharp s stay", "\xD7\xDF", "\xD7\xDF"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(platform::FoldCase(c.text), c.result) << c.what;
}

TEST(Cp1252, BackspaceTakesOneByte) {
    ExpectLocale(1252);
    EXPECT_EQ(platform::WithoutLastCharacter("caf\xE9"), "caf");
    EXPECT_EQ(platform::WithoutLastCharacter("\xE9"), "");
    EXPECT_EQ(platform::WithoutLastCharacter(""), "");
}

TEST(Cp1252, EveryByteIsACharacter) {
    ExpectLocale(1252);
    for (const std::string_view text : {"ab", "\xE9x", "\x95\\", "\x81\x5E"})
        EXPECT_EQ(platform::CharacterLength(text), 1u) << testing::PrintToString(text);
    EXPECT_EQ(platform::CharacterLength(""), 0u);
}

TEST(Cp1252, KeysOrderAsCompareString) {
    ExpectLocale(1252);
    // Hyphens weigh less than letters, and accented letters sort with their base letter.
    EXPECT_EQ(Sorted({"alpha", "\xC9lan", "Zeta", "a-c", "ab"}),
              (std::vector<std::string>{"ab", "a-c", "alpha", "\xC9lan", "Zeta"}));
    ExpectKeysCompareAsCompareString({"alpha",     "\xC9lan", "elan", "Eva",    "Zeta",
                                      "a-c",       "ab",      "a b",  "a%20b",  "%C9lan",
                                      "%2Ehidden", "-",       "[x]",  "_under", "a&b",
                                      "\xE9t\xE9", "co-op",   "coop", "\xDF",   "ss"});
}

// Shift-JIS (932), a double-byte code page: a trail byte can be a letter or a backslash.

TEST(Cp932, LeavesTrailBytesAlone) {
    ExpectLocale(932);
    // 0x83 0x41 is one katakana letter, not a lead byte and a capital A.
    EXPECT_EQ(platform::FoldCase("AB\x83\x41Z"), "ab\x83\x41z");
}

TEST(Cp932, BackspaceTakesBothBytesOfACharacter) {
    ExpectLocale(932);
    const TextCase cases[] = {
        {"a trail byte that is a capital", "a\x83\x41", "a"},
        {"a trail byte that is a backslash", "\x83\x5C\x83\x5C", "\x83\x5C"},
        {"a single-byte katakana", "a\xB1", "a"},
        {"an ASCII letter after a double-byte one", "\x83\x41z", "\x83\x41"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(platform::WithoutLastCharacter(c.text), c.result) << c.what;
}

TEST(Cp932, ALeadByteAndTheByteAfterItAreOneCharacter) {
    ExpectLocale(932);
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"ab", 1},
        {"\x95\\", 2},
        {"\x81\x5E", 2},
        // A lead byte with nothing after it, or a NUL; a half-width katakana is one byte.
        {"\x95", 1},
        {std::string_view("\x95\0", 2), 1},
        {"\xB1\\", 1},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(platform::CharacterLength(text), length) << testing::PrintToString(text);
}

TEST(Cp932, KeysOrderAsCompareString) {
    ExpectLocale(932);
    ExpectKeysCompareAsCompareString(
        {"alpha", "Zeta", "a-c", "ab", "\x83\x41", "\x83\x43", "\xB1", "\x88\x9F", "\x82\xA0"});
}

} // namespace
