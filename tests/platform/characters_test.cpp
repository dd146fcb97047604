// The POSIX backend reads the system's text as UTF-8, a whole sequence at a time.

#include "platform/characters.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct CharacterCase {
    std::string_view text;
    std::size_t length;
};

const CharacterCase kUtf8[] = {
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

TEST(Characters, AreUtf8Sequences) {
    for (const CharacterCase& c : kUtf8)
        EXPECT_EQ(platform::CharacterLength(c.text), c.length) << testing::PrintToString(c.text);
}

} // namespace
