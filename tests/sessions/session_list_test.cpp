// The saved sessions as the list shows them: display names in the list's order, and
// whether a name is listed. Sessions are planted by key name, as PuTTY for Windows
// names its keys; the test runs in the C locale (LC_ALL=C), where the order is that of
// the bytes once letter case is folded.

#include "sessions/session_list.h"

#include "listed.h"
#include "platform/registry.h"
#include "sessions/session_store.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::TestHome;

namespace {

void Plant(const std::string& keyName) {
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey(std::string(platform::SessionsKey) + "\\" + keyName, true))
        << keyName;
    registry.WriteString("HostName", "h");
}

TEST(SessionList, AMissingSessionsKeyIsCreatedEmpty) {
    TestHome home;
    ASSERT_FALSE(platform::Registry().KeyExists(platform::SessionsKey));
    const auto entries = LoadSessionEntries();
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->empty());
    EXPECT_TRUE(platform::Registry().KeyExists(platform::SessionsKey));
}

TEST(SessionList, OrdersByKeyNameWithLetterCaseFolded) {
    const struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> listed;
    } cases[] = {
        {{"Beta", "alpha%20one"}, {"alpha one", "Beta"}},
        // Folded to lower case: "_" sorts between the upper- and the lower-case letters.
        {{"ax", "_x"}, {"_x", "ax"}},
        // The key names decide: "a!b" before "a%20b", though " " sorts before "!".
        {{"a%20b", "a!b"}, {"a!b", "a b"}},
    };
    for (const Case& c : cases) {
        TestHome home;
        for (const std::string& key : c.keys)
            Plant(key);
        EXPECT_EQ(Listed(), c.listed) << c.keys.front();
    }
}

TEST(SessionList, TellsWhetherADisplayNameIsListed) {
    TestHome home;
    Plant("it's");
    Plant("my%20server");
    const struct Case {
        std::string name;
        bool listed;
    } cases[] = {
        {"it's", true},       {"my server", true}, {"my%20server", false}, // a key name
        {"My Server", false}, {"", false},         {"gone", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListedSession(c.name), c.listed) << c.name;
}

// The running copy's check of one name, which lists nothing: a session is found by its
// own key, and a name with a NUL in it (the list ends every name at its first) is none.
TEST(SessionList, ASessionIsFoundByItsNameAlone) {
    TestHome home;
    Plant("it's");
    Plant("my%20server");
    Plant("a%00b");
    const struct Case {
        std::string name;
        bool exists;
    } cases[] = {
        {"it's", true}, {"my server", true}, {"my%20server", false},
        {"", false},    {"gone", false},     {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionExists(c.name), c.exists) << c.name;
}

} // namespace
