#include "platform/secure_wipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SecureWipe, ZerosTheWholeBufferOfAStringAndKeepsIt) {
    // A longer secret first, then a shorter one: the tail of the first still lies in
    // the spare capacity and must go too.
    std::string text = "a long secret that does not fit in the string itself";
    text.assign("short");
    const char* buffer = text.data();
    const std::size_t capacity = text.capacity();
    ASSERT_GT(capacity, 40u);

    platform::SecureWipe(text);

    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), buffer);
    EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == '\0'; }));
}

} // namespace
