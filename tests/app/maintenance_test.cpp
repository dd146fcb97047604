// Copy, rename, delete and export, through the prompts the user answers.

#include "core_fixture.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;
using Answer = std::optional<std::string>;

enum class Action { Copy, Rename, Delete };

struct MaintenanceCase {
    const char* sentence;
    Action action;
    std::vector<Answer> prompts; // nothing presses Cancel
    bool confirm;
    Args listedAfter;
    Args messages;
    std::size_t promptsAsked;
    const char* hostOf; // the session whose HostName is checked
    const char* hostIs; // its HostName afterwards; nullptr: the session does not exist
    // What the usage file knows afterwards, the last opened first; "web" and then "db"
    // were opened before.
    Args remembered;
};

const MaintenanceCase kCases[] = {
    {"rename moves the session to the new name",
     Action::Rename,
     {"web2"},
     false,
     {"db", "web2"},
     {},
     1,
     "web2",
     "10.0.0.1",
     {"web2", "db"}},
    {"rename confirmed unchanged changes nothing",
     Action::Rename,
     {"web"},
     false,
     {"db", "web"},
     {},
     1,
     "web",
     "10.0.0.1",
     {"web", "db"}},
    {"rename onto a taken name says so and changes nothing",
     Action::Rename,
     {"db"},
     false,
     {"db", "web"},
     {"message:A session named \"db\" already exists."},
     1,
     "db",
     "10.0.0.9",
     {"web", "db"}},
    {"copy gets the new host and leaves the source alone",
     Action::Copy,
     {"web-copy", "10.0.0.5"},
     false,
     {"db", "web", "web-copy"},
     {},
     2,
     "web-copy",
     "10.0.0.5",
     {"web", "db"}},
    {"copy with the host prompt cancelled takes 127.0.0.1",
     Action::Copy,
     {"web-copy", Answer()},
     false,
     {"db", "web", "web-copy"},
     {},
     2,
     "web-copy",
     "127.0.0.1",
     {"web", "db"}},
    {"copy with the host emptied keeps the copied host",
     Action::Copy,
     {"web-copy", ""},
     false,
     {"db", "web", "web-copy"},
     {},
     2,
     "web-copy",
     "10.0.0.1",
     {"web", "db"}},
    {"copy cancelled at the name changes nothing and asks nothing more",
     Action::Copy,
     {Answer()},
     false,
     {"db", "web"},
     {},
     1,
     "web",
     "10.0.0.1",
     {"web", "db"}},
    {"copy onto a taken name copies nothing, asks no host and says so",
     Action::Copy,
     {"db"},
     false,
     {"db", "web"},
     {"message:A session named \"db\" already exists."},
     1,
     "db",
     "10.0.0.9",
     {"web", "db"}},
    {"delete answered Yes removes the session",
     Action::Delete,
     {},
     true,
     {"db"},
     {},
     0,
     "web",
     nullptr,
     {"db"}},
    {"delete answered No changes nothing",
     Action::Delete,
     {},
     false,
     {"db", "web"},
     {},
     0,
     "web",
     "10.0.0.1",
     {"web", "db"}},
};

class Maintenance : public testing::TestWithParam<MaintenanceCase> {};

TEST_P(Maintenance, ChangesTheStoreAsAnswered) {
    const MaintenanceCase& c = GetParam();
    CoreFixture core;
    core.AddSession("web", {{"HostName", "10.0.0.1"}, {"PortNumber", "2222"}});
    core.AddSession("db", {{"HostName", "10.0.0.9"}});
    {
        app::UsageStore usage(core.usagePath);
        usage.RecordOpening("db", app::UsageTime(std::chrono::seconds(100)));
        usage.RecordOpening("web", app::UsageTime(std::chrono::seconds(200)));
    }
    app::MainWindow& window = core.Start();
    window.SelectedSession = "web";
    core.face.promptAnswers.assign(c.prompts.begin(), c.prompts.end());
    core.face.confirmAnswers.push_back(c.confirm);
    const std::size_t refreshes = core.face.Calls("sessions").size();

    switch (c.action) {
    case Action::Copy:
        window.pm_s_copyClick();
        break;
    case Action::Rename:
        window.pm_s_renameClick();
        break;
    case Action::Delete:
        window.pm_s_deleteClick();
        break;
    }

    EXPECT_EQ(core.face.listed, c.listedAfter);
    EXPECT_EQ(core.face.Calls("message:"), c.messages);
    EXPECT_EQ(core.face.Calls("prompt:").size(), c.promptsAsked);
    EXPECT_EQ(app::UsageStore(core.usagePath).RecentNames(), c.remembered);
    EXPECT_EQ(core.Value(c.hostOf, "HostName"), c.hostIs ? Answer(c.hostIs) : Answer(std::nullopt));
    // A delete answered No ends before the refresh; every other path refreshes once.
    const bool refreshed = !(c.action == Action::Delete && !c.confirm);
    EXPECT_EQ(core.face.Calls("sessions").size(), refreshes + (refreshed ? 1 : 0));
    // Whatever happened to it, a session that is still there keeps PuTTY's values.
    for (const std::string& name : core.face.listed) {
        if (name != "db") {
            EXPECT_EQ(core.Value(name, "PortNumber"), "2222") << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Maintenance, testing::ValuesIn(kCases),
                         SentenceName<testing::TestParamInfo<MaintenanceCase>>);

// The tray menu stays live while a question or prompt waits, and its Refresh may move the
// selection meanwhile: the answer still goes to the session that was asked about.
struct MovedSelectionCase {
    const char* sentence;
    Action action;
    std::vector<std::string> listedAfter;
};

const MovedSelectionCase kMovedSelectionCases[] = {
    {"delete", Action::Delete, {"db"}},
    {"rename", Action::Rename, {"db", "web2"}},
};

class MovedSelection : public testing::TestWithParam<MovedSelectionCase> {};

TEST_P(MovedSelection, TheAnswerGoesToTheSessionAskedAbout) {
    CoreFixture core;
    core.AddSession("web", {});
    core.AddSession("db", {});
    app::MainWindow& window = core.Start();
    window.SelectedSession = "web";
    core.face.whileOpen = [&](const std::string&) { window.SelectedSession = "db"; };
    core.face.confirmAnswers = {true};
    core.face.promptAnswers = {"web2"};
    if (GetParam().action == Action::Delete)
        window.pm_s_deleteClick();
    else
        window.pm_s_renameClick();
    EXPECT_EQ(core.face.listed, GetParam().listedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, MovedSelection, testing::ValuesIn(kMovedSelectionCases),
                         SentenceName<testing::TestParamInfo<MovedSelectionCase>>);

TEST(MaintenancePrompts, AskWithTheirCaptionsAndTheSelectedNameAsDefault) {
    CoreFixture core;
    core.AddSession("web", {});
    app::MainWindow& window = core.Start();
    window.SelectedSession = "web";
    core.face.promptAnswers = {"web2", "host"};
    window.pm_s_copyClick();
    window.SelectedSession = "web2";
    core.face.promptAnswers = {Answer()};
    window.pm_s_renameClick();
    EXPECT_EQ(core.face.Calls("prompt:"),
              (Args{"prompt:Copy|Input Session Name|web", "prompt:Copy|Input Host Name|127.0.0.1",
                    "prompt:ReName|Input Name|web2"}));
    core.face.confirmAnswers = {false};
    window.pm_s_deleteClick();
    EXPECT_EQ(core.face.Calls("confirm:"), Args{"confirm:Delete?"});
}

TEST(MaintenancePrompts, NothingSelectedAsksNothingAndRefreshes) {
    CoreFixture core;
    app::MainWindow& window = core.Start();
    window.pm_s_copyClick();
    window.pm_s_renameClick();
    EXPECT_TRUE(core.face.Calls("prompt:").empty());
    EXPECT_EQ(core.face.Calls("sessions").size(), 3u);
}

} // namespace
