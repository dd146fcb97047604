// What the window remembers across runs: each saved session opened through it, the
// addresses that started PuTTY, and the filter's best match that follows from them.

#include "core_fixture.h"

#include "app/usage_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using Args = std::vector<std::string>;

constexpr const char* kAutoLogin = "[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\n";

app::UsageData Remembered(const CoreFixture& core) {
    return app::ParseUsageFile(testing_support::ReadFile(core.usagePath));
}

struct OpeningCase {
    const char* sentence;
    bool autoLogin;
    std::function<void(CoreFixture&, app::MainWindow&)> open;
    Args launch; // empty: PuTTY did not start
    bool remembered;
};

const OpeningCase kOpeningCases[] = {
    {"a double-click with Auto-Login",
     true,
     [](CoreFixture&, app::MainWindow& window) {
         window.lbx_SessionsClick(0);
         window.lbx_SessionsDblClick();
     },
     {"-load", "web", "-l", "root", "-pw", "pw"},
     true},
    {"an entry of the Sessions submenu",
     true,
     [](CoreFixture&, app::MainWindow& window) { window.SessionMenuItemClick("web"); },
     {"-load", "web", "-l", "root", "-pw", "pw"},
     true},
    {"the login dialog's Open",
     false,
     [](CoreFixture& core, app::MainWindow& window) {
         window.OpenSession("web");
         core.face.loginFields = {"admin", "typed", false, false};
         window.loginDialog().btn_OpenClick();
     },
     {"-load", "web", "-l", "admin", "-pw", "typed"},
     true},
    {"the login dialog cancelled",
     false,
     [](CoreFixture&, app::MainWindow& window) {
         window.OpenSession("web");
         window.loginDialog().btn_CancelClick();
     },
     {},
     false},
    {"a start that fails",
     true,
     [](CoreFixture& core, app::MainWindow& window) {
         core.launcher.fails = true;
         window.SessionMenuItemClick("web");
     },
     {},
     false},
    {"a name typed into quick connect, which is an address",
     true,
     [](CoreFixture&, app::MainWindow& window) { window.cb_FastOpenClick("web"); },
     {"-ssh", "web"},
     false},
};

class Opening : public testing::TestWithParam<OpeningCase> {};

TEST_P(Opening, IsRememberedWhenItStartedPuttyForTheSavedSession) {
    const OpeningCase& c = GetParam();
    CoreFixture core(c.autoLogin ? kAutoLogin : "[PROGRAM]\nPUTTY=putty\n");
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", "pw"}});
    app::MainWindow& window = core.Start();
    c.open(core, window);
    EXPECT_EQ(core.launcher.starts,
              c.launch.empty() ? std::vector<Args>{} : std::vector<Args>{c.launch});
    const app::UsageData remembered = Remembered(core);
    EXPECT_EQ(remembered.sessions.contains("web"), c.remembered);
    if (c.remembered) {
        EXPECT_EQ(remembered.sessions.at("web").count, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Opening, testing::ValuesIn(kOpeningCases),
                         SentenceName<testing::TestParamInfo<OpeningCase>>);

TEST(BestMatch, FollowsWhatIsOpenedInThisRunAndTheNext) {
    CoreFixture core(kAutoLogin);
    for (const char* name : {"web", "web-prod", "my-web"})
        core.AddSession(name, {{"UserName", "root"}, {"UserPW", "pw"}});
    app::MainWindow& window = core.Start();
    window.lbx_SessionsTyped("web");
    EXPECT_EQ(core.face.selected, "web") << "nothing opened yet: the shorter name";

    window.SessionMenuItemClick("web-prod");
    for (int i = 0; i < 3; ++i)
        window.SessionMenuItemClick("my-web");
    window.FormHide();
    window.lbx_SessionsTyped("web");
    EXPECT_EQ(core.face.selected, "web-prod")
        << "of the names that start with the filter, the one opened";

    core.face.history.clear();
    app::MainWindow& next = core.Start();
    next.lbx_SessionsTyped("WEB ");
    EXPECT_EQ(core.face.selected, "web-prod") << "the next run ranks the same";
    next.FormHide();
    next.lbx_SessionsTyped("-");
    EXPECT_EQ(core.face.selected, "my-web") << "where no name starts with it, the most opened";
}

TEST(QuickConnectHistory, KeepsTheAddressesThatStartedPuttyForTheNextRun) {
    CoreFixture core;
    app::MainWindow& window = core.Start();
    EXPECT_TRUE(core.face.history.empty());
    for (const char* address : {"10.0.0.1", "telnet://h:23", "10.0.0.1", "gopher://x"})
        window.cb_FastOpenClick(address);
    core.launcher.fails = true;
    window.cb_FastOpenClick("nowhere");
    EXPECT_EQ(core.face.history,
              (Args{"10.0.0.1", "telnet://h:23", "10.0.0.1", "gopher://x", "nowhere"}))
        << "in the run, the box lists every use as before";

    core.face.history.clear();
    core.Start();
    EXPECT_EQ(core.face.history, (Args{"telnet://h:23", "10.0.0.1"}))
        << "the next run starts with each address that started PuTTY, the latest use last";
}

TEST(UsageFile, ThatCannotBeWrittenHoldsUpNoOpeningAndCatchesUpLater) {
    CoreFixture core(kAutoLogin);
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", "pw"}});
    // A directory where the file would go refuses every replace.
    std::filesystem::create_directory(core.usagePath);
    app::MainWindow& window = core.Start();
    window.SessionMenuItemClick("web");
    window.SessionMenuItemClick("web");
    window.cb_FastOpenClick("10.0.0.1");
    EXPECT_EQ(core.launcher.starts.size(), 3u);
    EXPECT_TRUE(core.face.Calls("message:").empty());
    EXPECT_TRUE(core.face.Calls("error:").empty());

    std::filesystem::remove(core.usagePath);
    window.SessionMenuItemClick("web");
    const app::UsageData remembered = Remembered(core);
    ASSERT_TRUE(remembered.sessions.contains("web"));
    EXPECT_EQ(remembered.sessions.at("web").count, 3u);
    EXPECT_EQ(remembered.history, Args{"10.0.0.1"});
}

} // namespace
