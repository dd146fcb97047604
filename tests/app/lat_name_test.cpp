// A session name that is not valid UTF-8, as PuTTY for Unix may have saved it, keeps its
// bytes through every prompt that hands them back unchanged.

#include "core_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::string kLatin1Name = "lat\xE9";
const std::string kFile = "lat%E9";
const std::string kContent = "HostName=h\nPortNumber=22\nnot a value line\n";

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NonUtf8Name, RenameConfirmedUnchangedAndCopyCancelledLeaveTheFileAlone) {
    CoreFixture core;
    testing_support::WriteFile(core.home.sessionsDir() + "/" + kFile, kContent);
    app::MainWindow& window = core.Start();
    ASSERT_EQ(core.face.listed, std::vector<std::string>{kLatin1Name});
    window.lbx_SessionsClick(0);
    ASSERT_EQ(Printable(window.SelectedSession), Printable(kLatin1Name));

    window.pm_s_renameClick(); // "OK" on the name as shown
    core.face.promptAnswers = {std::nullopt};
    window.pm_s_copyClick(); // "Cancel"
    EXPECT_EQ(Files(core.home.sessionsDir()), std::vector<std::string>{kFile});
    EXPECT_EQ(testing_support::ReadFile(core.home.sessionsDir() + "/" + kFile), kContent);
    EXPECT_TRUE(core.face.Calls("message:").empty());
}

TEST(NonUtf8Name, RenameToAnotherNameCarriesTheSameBytes) {
    CoreFixture core;
    testing_support::WriteFile(core.home.sessionsDir() + "/" + kFile, kContent);
    app::MainWindow& window = core.Start();
    window.lbx_SessionsClick(0);
    core.face.promptAnswers = {"lat2"};
    window.pm_s_renameClick();
    EXPECT_EQ(Files(core.home.sessionsDir()), std::vector<std::string>{"lat2"});
    EXPECT_EQ(testing_support::ReadFile(core.home.sessionsDir() + "/lat2"), kContent);
}

} // namespace
