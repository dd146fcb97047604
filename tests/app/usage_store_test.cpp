// What the program remembers of its use: which sessions were opened and when, and the
// quick-connect history, in a file of its own that survives a restart, any bytes in a
// name, and a file that was cut short, garbled or planted.

#include "app/usage_store.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace std::string_literals;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace app {

void PrintTo(const UsageData& data, std::ostream* out) {
    *out << FormatUsageFile(data);
}

} // namespace app

namespace {

using app::FormatUsageFile;
using app::Frecency;
using app::ParseUsageFile;
using app::SessionUsage;
using app::UsageData;
using app::UsageStore;
using app::UsageTime;

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
const UsageTime kNow{std::chrono::seconds(1700000000)};

UsageTime Ago(std::int64_t seconds) {
    return kNow - std::chrono::seconds(seconds);
}

std::int64_t SecondsAgo(std::int64_t seconds) {
    return Ago(seconds).time_since_epoch().count();
}

TEST(UsageFile, EveryNameAndAddressComesBackAsItsBytes) {
    const std::string names[] = {
        "",          "plain", "with space", "nul\0inside"s, "cr\rlf\n",         "key=value",
        "[section]", "100%",  "%41",        "caf\xC3\xA9",  "\xFF\x80\x7F\x01", "session 1 2 x",
    };
    UsageData data;
    std::int64_t when = -5;
    for (const std::string& name : names) {
        data.sessions[name] = SessionUsage{static_cast<std::uint32_t>(when + 10), when * 1000};
        ++when;
        data.history.push_back("h:" + name);
    }
    data.sessions["max"] = SessionUsage{UINT32_MAX, INT64_MAX};
    data.sessions["min"] = SessionUsage{1, INT64_MIN};
    const std::string text = FormatUsageFile(data);
    EXPECT_EQ(ParseUsageFile(text), data);
    // One line for the header, one per session and one per address: nothing broke a line.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
              3 + 2 * std::size(names));
    EXPECT_EQ(FormatUsageFile(ParseUsageFile(text)), text);
}

struct ParseCase {
    const char* what;
    std::string text;
    UsageData data;
};

const std::string kHead = "Quorvel usage 1\n";

const ParseCase kParseCases[] = {
    {"an empty file", "", {}},
    {"a file of another kind", "[S-OPTION]\nsession 1 2 a\n", {}},
    {"a later version", "Quorvel usage 2\nsession 1 2 a\n", {}},
    {"a first line cut short", "Quorvel usage 1", {}},
    {"a last line cut short is not read",
     kHead + "session 3 100 web\nsession 4 200 db",
     {{{"web", {3, 100}}}, {}}},
    {"CRLF line ends",
     "Quorvel usage 1\r\nsession 3 100 web\r\nhistory h\r\n",
     {{{"web", {3, 100}}}, {"h"}}},
    {"a negative time and an empty name", kHead + "session 1 -5 \n", {{{"", {1, -5}}}, {}}},
    {"lines that are not whole are skipped",
     kHead + "session 0 100 zero\nsession -1 100 negative\nsession x 100 count\n"
             "session 1 1.5 time\nsession 1 100\nsession 4294967296 1 overflow\n"
             "session  1 100 blank\nsession 1 100 two words\nsession 1 100 bad%zz\n"
             "session 1 100 cut%4\nsession 1 100 raw\xC3\xA9\nsession 1 100 tab\there\n"
             "SESSION 1 100 upper\nhistory \nhistory a%\nremark anything\n\nsession 2 3 ok\n",
     {{{"ok", {2, 3}}}, {}}},
    {"a session named twice keeps its first line",
     kHead + "session 1 100 a\nsession 9 900 a\n",
     {{{"a", {1, 100}}}, {}}},
    {"an address listed twice keeps its last place",
     kHead + "history a\nhistory b\nhistory a\n",
     {{}, {"b", "a"}}},
};

TEST(UsageFile, ReadsWhatItWroteAndSkipsTheRest) {
    for (const auto& c : kParseCases)
        EXPECT_EQ(ParseUsageFile(c.text), c.data) << c.what;
}

TEST(UsageFile, KeepsTheLastFiftyDistinctAddresses) {
    std::string text = kHead;
    for (int i = 0; i < 200; ++i)
        text += "history a" + std::to_string(i % 120) + "\n";
    const UsageData data = ParseUsageFile(text);
    ASSERT_EQ(data.history.size(), app::kHistoryLength);
    EXPECT_EQ(data.history.front(), "a30");
    EXPECT_EQ(data.history.back(), "a79");
}

struct FrecencyCase {
    std::uint32_t count;
    std::int64_t ago;
    std::uint64_t frecency;
};

const FrecencyCase kFrecencyCases[] = {
    {1, 0, 16},           {3, kHour, 48},
    {3, kHour + 1, 24},   {3, kDay, 24},
    {3, kDay + 1, 6},     {3, 7 * kDay, 6},
    {3, 7 * kDay + 1, 3}, {3, 400 * kDay, 3},
    {2, -kDay, 32},       {UINT32_MAX, 0, 16ull * UINT32_MAX},
};

TEST(Frecency, WeighsTheCountByHowLongAgo) {
    for (const auto& c : kFrecencyCases)
        EXPECT_EQ(Frecency(SessionUsage{c.count, SecondsAgo(c.ago)}, kNow), c.frecency)
            << c.count << " openings, the last " << c.ago << " s ago";
    // The ends of what a file may hold.
    EXPECT_EQ(Frecency(SessionUsage{1, INT64_MIN}, kNow), 1u);
    EXPECT_EQ(Frecency(SessionUsage{1, INT64_MAX}, kNow), 16u);
}

class UsageStoreTest : public ::testing::Test {
protected:
    std::string Path() const { return m_home.root() + "/config/quorvel/Quorvel.usage"; }
    void SetUp() override {
        std::filesystem::create_directories(m_home.root() + "/config/quorvel");
    }

private:
    TestHome m_home;
};

TEST_F(UsageStoreTest, RemembersOpeningsRenamesDeletesAndHistoryAcrossARestart) {
    {
        UsageStore store(Path());
        EXPECT_TRUE(store.RecentNames().empty());
        EXPECT_TRUE(store.RecordOpening("web", Ago(3 * kDay)));
        EXPECT_TRUE(store.RecordOpening("db", Ago(2 * kDay)));
        EXPECT_TRUE(store.RecordOpening("old name", Ago(kDay)));
        EXPECT_TRUE(store.RecordOpening("web", Ago(10)));
        EXPECT_TRUE(store.FollowRename("old name", "new\nname"));
        EXPECT_TRUE(store.Forget("db"));
        EXPECT_TRUE(store.AddToHistory("ssh://a"));
        EXPECT_TRUE(store.AddToHistory("telnet://b:23"));
        EXPECT_TRUE(store.AddToHistory("ssh://a"));
        EXPECT_TRUE(store.AddToHistory(""));
    }
    const UsageStore store(Path());
    EXPECT_EQ(store.RecentNames(), (std::vector<std::string>{"web", "new\nname"}));
    EXPECT_EQ(store.FrecencyOf("web", kNow), 2u * 16);
    EXPECT_EQ(store.FrecencyOf("new\nname", kNow), 8u);
    EXPECT_EQ(store.FrecencyOf("old name", kNow), 0u);
    EXPECT_EQ(store.FrecencyOf("db", kNow), 0u);
    EXPECT_EQ(store.History(), (std::vector<std::string>{"telnet://b:23", "ssh://a"}));
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the file tells which hosts the user works on";
#endif
}

TEST_F(UsageStoreTest, ARenameReplacesWhatWasKnownOfTheNewName) {
    UsageStore store(Path());
    store.RecordOpening("a", Ago(10));
    for (int i = 0; i < 5; ++i)
        store.RecordOpening("b", Ago(400 * kDay));
    EXPECT_TRUE(store.FollowRename("a", "b"));
    EXPECT_TRUE(store.FollowRename("nobody", "c"));
    EXPECT_EQ(UsageStore(Path()).RecentNames(), std::vector<std::string>{"b"});
    EXPECT_EQ(UsageStore(Path()).FrecencyOf("b", kNow), 16u);
}

TEST_F(UsageStoreTest, TheHistoryKeepsTheLastFiftyAddressesNewestLast) {
    UsageStore store(Path());
    for (int i = 0; i < 60; ++i)
        store.AddToHistory("host" + std::to_string(i));
    store.AddToHistory("host30");
    const auto history = UsageStore(Path()).History();
    ASSERT_EQ(history.size(), app::kHistoryLength);
    EXPECT_EQ(history.front(), "host10");
    EXPECT_EQ(history[19], "host29");
    EXPECT_EQ(history[20], "host31");
    EXPECT_EQ(history.back(), "host30");
}

TEST_F(UsageStoreTest, AFileThatCannotBeOursIsIgnored) {
    // Too large to read: nothing of it is taken, and the next change replaces it.
    WriteFile(Path(), kHead + "session 1 100 web\n" +
                          std::string(UsageStore::kMaxUsageFileSize, '#') + "\n");
    UsageStore store(Path());
    EXPECT_TRUE(store.RecentNames().empty());
    EXPECT_TRUE(store.RecordOpening("db", kNow));
    EXPECT_EQ(ReadFile(Path()), kHead + "session 1 1700000000 db\n");

    // A directory where the file should be: nothing is read, and the change is refused.
    std::filesystem::remove(Path());
    std::filesystem::create_directory(Path());
    UsageStore blocked(Path());
    EXPECT_TRUE(blocked.History().empty());
    EXPECT_FALSE(blocked.AddToHistory("h"));
    EXPECT_EQ(blocked.History(), std::vector<std::string>{"h"}) << "kept for the next write";
    std::filesystem::remove(Path());
    EXPECT_TRUE(blocked.Forget("nothing known")) << "an unsaved change is written with the next";
    EXPECT_EQ(UsageStore(Path()).History(), std::vector<std::string>{"h"});
}

TEST_F(UsageStoreTest, CountsAgeOnceTheyAddUpToTheLimit) {
    UsageData data;
    data.sessions["heavy"] = {9998, SecondsAgo(400 * kDay)};
    data.sessions["stale"] = {1, SecondsAgo(8 * kDay)};
    data.sessions["this week"] = {1, SecondsAgo(6 * kDay)};
    WriteFile(Path(), FormatUsageFile(data));
    UsageStore store(Path());
    store.RecordOpening("now", kNow); // the counts now add up to 10,001
    const UsageStore read(Path());
    EXPECT_EQ(read.RecentNames(), (std::vector<std::string>{"now", "this week", "stale", "heavy"}));
    EXPECT_EQ(read.FrecencyOf("heavy", kNow), 8998u);
    EXPECT_EQ(read.FrecencyOf("stale", kNow), 1u);
    EXPECT_EQ(read.FrecencyOf("this week", kNow), 2u);
    EXPECT_EQ(read.FrecencyOf("now", kNow), 16u);
}

TEST_F(UsageStoreTest, TheSessionOpenedLongestAgoMakesRoomBeyondTheLimit) {
    UsageData data;
    for (std::size_t i = 0; i < UsageStore::kMaxRemembered + 5; ++i)
        data.sessions["s" + std::to_string(i)] = {1, static_cast<std::int64_t>(1000 + i)};
    WriteFile(Path(), FormatUsageFile(data));
    UsageStore store(Path());
    EXPECT_EQ(store.RecentNames().size(), UsageStore::kMaxRemembered);
    EXPECT_EQ(store.FrecencyOf("s4", kNow), 0u);
    EXPECT_EQ(store.FrecencyOf("s5", kNow), 1u);

    // Even an opening dated before all the others is kept.
    store.RecordOpening("new", UsageTime{std::chrono::seconds(1)});
    const auto names = UsageStore(Path()).RecentNames();
    ASSERT_EQ(names.size(), UsageStore::kMaxRemembered);
    EXPECT_EQ(names.back(), "new");
    EXPECT_EQ(names[names.size() - 2], "s6");
}

struct PathCase {
    std::string settings;
    std::string usage;
};

const PathCase kPathCases[] = {
    {"/home/u/.config/quorvel/Quorvel.ini", "/home/u/.config/quorvel/Quorvel.usage"},
    {"C:\\Tools\\Quorvel\\Quorvel.ini", "C:\\Tools\\Quorvel\\Quorvel.usage"},
    {"C:\\Tools/mixed\\Quorvel.ini", "C:\\Tools/mixed\\Quorvel.usage"},
    {"Quorvel.ini", "Quorvel.usage"},
};

TEST(UsageFilePath, LiesBesideTheSettingsFile) {
    for (const auto& c : kPathCases)
        EXPECT_EQ(app::UsageFilePath(c.settings), c.usage) << c.settings;
}

} // namespace
