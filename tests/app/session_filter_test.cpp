// Filtering the session list as the user types into it, and the list's keys: which
// entries stay, which is selected, and that every action then works on the entry shown.

#include "core_fixture.h"

#include "app/session_filter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Args = std::vector<std::string>;
using Name = std::optional<std::string>;

// "café" and "CAFÉ" in the names' character set: on Windows the ANSI code page, Windows-1252
// in the locales the tests run in under Wine; UTF-8 elsewhere.
#ifdef _WIN32
constexpr char kCafe[] = "caf\xE9";
constexpr char kCafeCapitals[] = "CAF\xC9";
#else
constexpr char kCafe[] = "caf\xC3\xA9";
constexpr char kCafeCapitals[] = "CAF\xC3\x89";
#endif
// Lengths count bytes: "café" ties with "alpha" in UTF-8 and is the shorter in a code page.
constexpr const char* kShortestOfTheHostsHits = sizeof kCafe - 1 < 5 ? kCafe : "alpha";

// In the list's order under every locale: alpha, café, db, prod-db-01, ProdWeb, staging-db.
void AddSessions(CoreFixture& core) {
    core.AddSession("prod-db-01", {{"HostName", "10.0.0.5"}});
    core.AddSession("ProdWeb", {{"HostName", "web.example.org"}});
    core.AddSession("staging-db", {{"HostName", "db.stage.example"}});
    core.AddSession(kCafe, {{"HostName", "CAFE.example"}});
    core.AddSession("db", {{"HostName", "10.9.9.9"}});
    core.AddSession("alpha", {{"HostName", "PROD.example.net"}});
}

// Runs what the host reader handed to the face's thread: the hosts are then known.
void HostsArrive(CoreFixture& core) {
    ASSERT_TRUE(core.face.RunNextTask()) << "the hosts were never read";
}

struct FilterCase {
    const char* sentence;
    const char* typed;
    Args shownByName;
    Name selectedByName;
    // Once the hosts are known.
    Args shown;
    Name selected;
};

const FilterCase kFilterCases[] = {
    {"a name that starts with the filter is the best match",
     "db",
     {"db", "prod-db-01", "staging-db"},
     "db",
     {"db", "prod-db-01", "staging-db"},
     "db"},
    {"letter case does not count and the shorter name wins; a host match keeps the selection",
     "PROD",
     {"prod-db-01", "ProdWeb"},
     "ProdWeb",
     {"alpha", "prod-db-01", "ProdWeb"},
     "ProdWeb"},
    {"every word must be found, in any order",
     "web  prod",
     {"ProdWeb"},
     "ProdWeb",
     {"ProdWeb"},
     "ProdWeb"},
    {"letters beyond ASCII fold too", kCafeCapitals, {kCafe}, kCafe, {kCafe}, kCafe},
    {"a host alone matches once known, the shortest name then the first selected",
     "example",
     {},
     std::nullopt,
     {"alpha", kCafe, "ProdWeb", "staging-db"},
     kShortestOfTheHostsHits},
    {"the words must all be in the name or all in the host",
     "db 10.0",
     {},
     std::nullopt,
     {},
     std::nullopt},
    {"a middle match ranks after a start, whatever its length",
     "stag",
     {"staging-db"},
     "staging-db",
     {"staging-db"},
     "staging-db"},
};

class Filter : public testing::TestWithParam<FilterCase> {};

TEST_P(Filter, ShowsTheMatchesAndSelectsTheBest) {
    const FilterCase& c = GetParam();
    CoreFixture core;
    AddSessions(core);
    app::MainWindow& window = core.Start();
    window.lbx_SessionsTyped(c.typed);
    EXPECT_EQ(core.face.filter, c.typed);
    EXPECT_EQ(core.face.shown, c.shownByName);
    EXPECT_EQ(core.face.selected, c.selectedByName);
    EXPECT_EQ(window.SelectedSession, c.selectedByName.value_or(""));
    HostsArrive(core);
    EXPECT_EQ(core.face.shown, c.shown);
    EXPECT_EQ(core.face.selected, c.selected);
    EXPECT_EQ(window.SelectedSession, c.selected.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(Table, Filter, testing::ValuesIn(kFilterCases),
                         SentenceName<testing::TestParamInfo<FilterCase>>);

TEST(FilterTyping, NarrowsAsTheQueryGrowsAndWidensOnBackspace) {
    CoreFixture core;
    AddSessions(core);
    app::MainWindow& window = core.Start();
    window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    EXPECT_TRUE(core.face.Calls("filter:").empty()) << "Backspace without a filter";

    window.lbx_SessionsTyped("exa");
    HostsArrive(core);
    // A query that grows after the hosts came still finds them.
    window.lbx_SessionsTyped("mple.n");
    EXPECT_EQ(core.face.shown, Args{"alpha"});
    for (int i = 0; i < 2; ++i)
        window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    EXPECT_EQ(window.Filter(), "example");
    EXPECT_EQ(core.face.shown, (Args{"alpha", kCafe, "ProdWeb", "staging-db"}));

    // Backspace takes a whole character, and the best match is chosen again.
    window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    EXPECT_EQ(window.Filter(), "examp");
    for (int i = 0; i < 5; ++i)
        window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    window.lbx_SessionsTyped(kCafe);
    window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    EXPECT_EQ(window.Filter(), "caf");
    EXPECT_EQ(core.face.selected, Name(kCafe));
    for (int i = 0; i < 3; ++i)
        window.KeyDown(app::KeyPlace::List, app::kKeyBackspace);
    EXPECT_EQ(core.face.filter, "");
    EXPECT_EQ(core.face.shown, core.face.listed);
    EXPECT_EQ(core.face.selected, Name(kCafe)) << "the last selection stays selected";
}

TEST(FilterTyping, RefreshKeepsTheFilterWithFreshHostsAndHidingClearsIt) {
    CoreFixture core;
    AddSessions(core);
    app::MainWindow& window = core.Start();
    window.ShowMainWindow();
    window.lbx_SessionsTyped("db");
    HostsArrive(core);
    window.lbx_SessionsClick(1);
    EXPECT_EQ(window.SelectedSession, "prod-db-01");

    // A new session and a changed host are both found after F5; the selection stays.
    core.AddSession("db-new", {{"HostName", "x"}});
    core.AddSession("alpha", {{"HostName", "db.example"}});
    window.KeyDown(app::KeyPlace::Window, app::kKeyF5);
    EXPECT_EQ(window.Filter(), "db");
    EXPECT_EQ(core.face.shown, (Args{"db", "db-new", "prod-db-01", "staging-db"}));
    EXPECT_EQ(core.face.selected, Name("prod-db-01"));
    // The hosts are read afresh for the refreshed entries.
    while (core.face.shown.front() != "alpha" && core.face.RunNextTask(1)) {
    }
    EXPECT_EQ(core.face.shown, (Args{"alpha", "db", "db-new", "prod-db-01", "staging-db"}));
    EXPECT_EQ(core.face.selected, Name("prod-db-01"));

    window.KeyDown(app::KeyPlace::Window, app::kKeyEscape);
    EXPECT_FALSE(core.face.windowVisible);
    EXPECT_EQ(window.Filter(), "");
    EXPECT_EQ(core.face.filter, "");
    EXPECT_EQ(core.face.shown, core.face.listed);
    EXPECT_EQ(core.face.selected, Name("prod-db-01"));
}

TEST(FilterActions, WorkOnTheEntryShownAtTheRow) {
    CoreFixture core;
    AddSessions(core);
    app::MainWindow& window = core.Start();
    window.lbx_SessionsTyped("prod");
    // Row 1 of the filtered list is the second match, not the list's second entry.
    window.lbx_SessionsClick(1);
    EXPECT_EQ(window.SelectedSession, "ProdWeb");
    window.KeyDown(app::KeyPlace::List, app::kKeyEnter);
    EXPECT_EQ(window.OpenedSession, "ProdWeb");

    window.lbx_SessionsMouseDown(2);
    EXPECT_TRUE(core.face.Calls("popup").empty()) << "below the two matches";
    EXPECT_EQ(window.SelectedSession, "ProdWeb");
    window.lbx_SessionsMouseDown(0);
    EXPECT_EQ(core.face.Calls("popup"), Args{"popup at mouse"});
    EXPECT_EQ(window.SelectedSession, "prod-db-01");

    core.face.promptAnswers = {"prod-db-02"};
    EXPECT_TRUE(window.KeyDown(app::KeyPlace::List, app::kKeyF2));
    EXPECT_EQ(core.face.Calls("prompt:"), Args{"prompt:ReName|Input Name|prod-db-01"});
    EXPECT_EQ(core.face.shown, (Args{"prod-db-02", "ProdWeb"})) << "the filter outlives it";
    EXPECT_EQ(core.face.selected, Name("ProdWeb"));

    core.face.confirmAnswers = {true};
    EXPECT_TRUE(window.KeyDown(app::KeyPlace::List, app::kKeyDelete));
    EXPECT_EQ(core.Value("ProdWeb", "HostName"), std::nullopt);
    EXPECT_EQ(core.Value("prod-db-02", "HostName"), "10.0.0.5");
    EXPECT_EQ(core.face.shown, Args{"prod-db-02"});

    // With nothing shown nothing is selected, so no key reaches a hidden session.
    window.lbx_SessionsTyped("zzz");
    EXPECT_EQ(window.SelectedSession, "");
    core.face.confirmAnswers = {true};
    window.KeyDown(app::KeyPlace::List, app::kKeyDelete);
    window.KeyDown(app::KeyPlace::List, app::kKeyEnter);
    EXPECT_EQ(core.face.Calls("confirm:").size(), 2u) << "Delete asks as the menu item does";
    EXPECT_EQ(core.face.listed.size(), 5u);
    EXPECT_EQ(core.face.Calls("login").size(), 1u);
}

TEST(ListKeys, TheMenuKeyAndShiftF10OpenTheSessionMenuOnlyWithASelection) {
    CoreFixture core;
    AddSessions(core);
    app::MainWindow& window = core.Start();
    const std::pair<int, unsigned> keys[] = {{app::kKeyApps, 0},
                                             {app::kKeyF10, app::kModShift},
                                             {app::kKeyF10, app::kModShift | app::kModControl}};
    for (const auto& [key, modifiers] : keys)
        EXPECT_TRUE(window.KeyDown(app::KeyPlace::List, key, modifiers)) << key;
    EXPECT_TRUE(core.face.Calls("popup").empty()) << "without a selection";
    window.lbx_SessionsClick(2);
    for (const auto& [key, modifiers] : keys)
        window.KeyDown(app::KeyPlace::List, key, modifiers);
    EXPECT_EQ(core.face.Calls("popup"), Args(3, "popup at selection"));
    EXPECT_FALSE(window.KeyDown(app::KeyPlace::List, app::kKeyF10, 0))
        << "F10 alone is the system's";
    EXPECT_EQ(core.face.Calls("popup").size(), 3u);
    EXPECT_TRUE(core.face.Calls("prompt:").empty());
    EXPECT_TRUE(core.face.Calls("confirm:").empty());
}

} // namespace
