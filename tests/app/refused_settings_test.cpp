// A settings file that refuses writes, during start-up: the error is shown and the
// program runs on, never aborts; but a signal while its box waits ends the program.

#include "core_fixture.h"
#include "support/write_refusal.h"

#include <gtest/gtest.h>

namespace {

struct RefusalCase {
    const char* sentence;
    std::optional<std::string> chosen;
};

class RefusedSettingsAtStart : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedSettingsAtStart, ShowsTheErrorAndRunsOn) {
    CoreFixture core("[S-OPTION]\nAutoLogin=1\n");
    const platform_tests::ReadOnly readOnly(core.settingsPath);
    if (!readOnly.active())
        GTEST_SKIP() << "this file system cannot make a file read-only for this user";
    if (GetParam().chosen)
        core.face.chosenFiles.push_back(*GetParam().chosen);

    app::MainWindow& window = core.Start();

    EXPECT_EQ(core.face.Calls("error:"),
              std::vector<std::string>{"error:Unable to write to " + core.settingsPath + "."});
    EXPECT_FALSE(window.EndRequested());
    EXPECT_TRUE(window.ShowOnStart());
    EXPECT_EQ(core.Settings(), "[S-OPTION]\nAutoLogin=1\n");
    if (GetParam().chosen) {
        // The rest of start-up is skipped: nothing read, loaded or registered.
        EXPECT_FALSE(core.face.autoLogin);
        EXPECT_TRUE(core.face.Calls("sessions").empty());
        EXPECT_TRUE(core.face.hotKeys.empty());
    }
    EXPECT_TRUE(core.face.Calls("caption:").empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedSettingsAtStart,
                         testing::Values(RefusalCase{"the chosen path", "/opt/putty"},
                                         RefusalCase{"the close after a cancelled chooser",
                                                     std::nullopt}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return info.param.chosen ? "ChosenPath" : "CancelledChooser";
                         });

// The box about the refused write of the chosen PuTTY ends as its OK would, and the
// program ends rather than running on.
TEST(RefusedSettingsAtStart, ASignalWhileItsBoxWaitsEndsTheProgram) {
    CoreFixture core(std::nullopt);
    testing_support::WriteFile(core.settingsPath, "");
    const platform_tests::ReadOnly readOnly(core.settingsPath);
    if (!readOnly.active())
        GTEST_SKIP() << "this file system cannot make a file read-only for this user";
    core.face.chosenFiles.push_back("/opt/putty");
    core.face.whileOpen = [&](const std::string& call) {
        if (call.starts_with("error:"))
            core.window->EndSignal();
    };
    app::MainWindow& window = core.Start();
    EXPECT_TRUE(window.EndRequested());
    EXPECT_FALSE(window.ShowOnStart());
}

// The first signal closes as "&Close" does and shows why the settings could not be saved;
// a second one while that box waits ends the program at once, and nothing more is written
// (hiding the window as the program goes would otherwise show the refusal again).
TEST(RefusedSettingsAtClose, ASecondSignalWhileTheBoxWaitsEndsAtOnce) {
    CoreFixture core;
    app::MainWindow& window = core.Start();
    window.ShowMainWindow();
    const platform_tests::ReadOnly readOnly(core.settingsPath);
    if (!readOnly.active())
        GTEST_SKIP() << "this file system cannot make a file read-only for this user";
    core.face.onClose = [&] { window.Close(); };
    core.face.whileOpen = [&](const std::string&) { window.EndSignal(); };

    window.EndSignal();
    core.face.HideWindow();

    EXPECT_EQ(core.face.Calls("error:"),
              std::vector<std::string>{"error:Unable to write to " + core.settingsPath + "."});
    EXPECT_FALSE(core.face.Calls("quit").empty());
}

} // namespace
