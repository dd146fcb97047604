// The Windows backend reads the system's text in the ANSI code page: in a double-byte code
// page a lead byte takes the byte after it, which may be an ASCII one. ctest runs this
// once in Wine's default code page and once in Japanese (932).

#include "platform/characters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

struct CharacterCase {
    std::string_view text;
    std::size_t length;
};

// Every byte is a character of its own in a single-byte code page.
const std::vector<CharacterCase> kSingleByte = {
    {"", 0}, {"ab", 1}, {"\xE9x", 1}, {"\x95\\", 1}, {"\x81\x5E", 1}};

const std::map<UINT, std::vector<CharacterCase>> kDoubleByte = {
    {932,
     {{"", 0},
      {"ab", 1},
      {"\x95\\", 2},
      {"\x81\x5E", 2},
      // A lead byte with nothing after it, or a NUL.
      {"\x95", 1},
      {std::string_view("\x95\0", 2), 1},
      // A half-width katakana is one byte.
      {"\xB1\\", 1}}},
};

TEST(Characters, FollowTheAnsiCodePage) {
    // The run that asks for a code page gets it, or its cases would not be the ones meant.
    if (const char* expected = std::getenv("QUORVEL_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), UINT(std::atoi(expected)));
    }
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    const auto doubleByte = kDoubleByte.find(GetACP());
    ASSERT_TRUE(info.MaxCharSize == 1 || doubleByte != kDoubleByte.end())
        << "no cases for code page " << GetACP();
    for (const CharacterCase& c : info.MaxCharSize == 1 ? kSingleByte : doubleByte->second)
        EXPECT_EQ(platform::CharacterLength(c.text), c.length) << testing::PrintToString(c.text);
}

} // namespace
