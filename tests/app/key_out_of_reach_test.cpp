// A stored password whose key is out of reach: the key moved into the desktop's keyring,
// and no keyring answers now (this test's home has no session bus). The login dialog asks
// and says why; no wrong password goes to PuTTY and the stored one is kept.

#include "core_fixture.h"

#include "platform/protect.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Args = std::vector<std::string>;

TEST(KeyOutOfReach, TheLoginDialogSaysSoAndStartsOnlyWithWhatIsTyped) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\n");
    const std::string stored = platform::Protect("s3cret");
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", stored}});
    core.AddSession("db", {{"UserName", "dba"}});
    ASSERT_TRUE(std::filesystem::remove(core.home.root() + "/config/quorvel/key"));
    app::MainWindow& window = core.Start();

    window.OpenSession("web");
    EXPECT_TRUE(core.launcher.starts.empty());
    ASSERT_TRUE(core.face.login);
    EXPECT_EQ(core.face.login->notice, app::kKeyringUnreachableNotice);
    EXPECT_EQ(core.face.login->userName, "root");
    EXPECT_EQ(core.face.login->userPW, "");
    EXPECT_FALSE(core.face.login->savePW) << "so that Open keeps the stored password";

    core.face.loginFields = {"root", "typed", true, false};
    window.loginDialog().btn_OpenClick();
    EXPECT_EQ(core.launcher.starts,
              (std::vector<Args>{{"-load", "web", "-l", "root", "-pw", "typed"}}));
    EXPECT_EQ(core.Value("web", "UserPW"), stored);

    // The next session's dialog has nothing to say.
    window.OpenSession("db");
    ASSERT_TRUE(core.face.login);
    EXPECT_EQ(core.face.login->notice, "");
}

} // namespace
