// The session list's order as every backend keeps it, in any locale: letter case does not
// count, and the keys order names as the locale does (which tests/win32 holds against a
// sorted list box under Wine).

#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::ListOrderKey(a) < platform::ListOrderKey(b);
    });
    return names;
}

TEST(ListOrder, SortsUpperAndLowerCaseTogether) {
    // An escaped name sorts before the letters, as "%5Ax" does before "Bob" in the list.
    const std::vector<std::string> expected = {"%5Ax", "Alpha", "alpha two",
                                               "beta", "Bob",   "Charlie"};
    EXPECT_EQ(Sorted({"Charlie", "Bob", "alpha two", "beta", "%5Ax", "Alpha"}), expected);
}

TEST(ListOrder, NamesEqualButForCaseHaveEqualKeys) {
    EXPECT_EQ(platform::ListOrderKey("Web-Server 01"), platform::ListOrderKey("wEB-sERVER 01"));
    EXPECT_NE(platform::ListOrderKey("ab"), platform::ListOrderKey("a-b"));
    EXPECT_LT(platform::ListOrderKey(""), platform::ListOrderKey("a"));
}

} // namespace
