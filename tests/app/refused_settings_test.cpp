// A settings file that refuses writes, during start-up: the error is shown and the
// program runs on, never aborts.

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

} // namespace
