// Opening a saved session: when PuTTY starts at once, when the login dialog asks and with
// what, and what the dialog stores and starts.

#include "core_fixture.h"
#include "freed_memory.h"

#include "platform/protect.h"
#include "platform/registry.h"
#include "sessions/session_store.h"

#include <gtest/gtest.h>

namespace {

using Focus = app::LoginField;
using Args = std::vector<std::string>;

struct OpenCase {
    const char* sentence;
    bool autoLogin;
    const char* userName; // stored; "" stores none
    const char* userPW;   // stored; "protect:" stores the rest protected, "protected:" as is
                          // behind the protected form's mark
    Args launch;          // empty: the dialog asks instead
    const char* askUser;
    const char* askPW;
    Focus focus;
};

const OpenCase kOpenCases[] = {
    {"Auto-Login with both values stored starts PuTTY at once",
     true,
     "root",
     "protect:s3cret",
     {"-load", "web", "-l", "root", "-pw", "s3cret"},
     "",
     "",
     Focus::UserName},
    {"a password stored as plain text is the password",
     true,
     "root",
     "s3cret",
     {"-load", "web", "-l", "root", "-pw", "s3cret"},
     "",
     "",
     Focus::UserName},
    {"Auto-Login with only a user name asks, focus on the password",
     true,
     "root",
     "",
     {},
     "root",
     "",
     Focus::UserPW},
    {"Auto-Login with only a password asks, focus on OPEN",
     true,
     "",
     "protect:s3cret",
     {},
     "",
     "s3cret",
     Focus::Open},
    {"nothing stored asks with empty boxes, focus on the user name",
     true,
     "",
     "",
     {},
     "",
     "",
     Focus::UserName},
    {"without Auto-Login both values stored still ask, focus on OPEN",
     false,
     "root",
     "protect:s3cret",
     {},
     "root",
     "s3cret",
     Focus::Open},
    {"a protected password that cannot be turned back counts as none",
     true,
     "root",
     "protected:not base64!",
     {},
     "root",
     "",
     Focus::UserPW},
};

class OpenSession : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenSession, StartsOrAsks) {
    const OpenCase& c = GetParam();
    CoreFixture core;
    std::string pw = c.userPW;
    if (pw.starts_with("protect:"))
        pw = platform::Protect(pw.substr(8));
    else if (pw.starts_with("protected:")) // the protected form's mark, then damage
        pw = platform::kProtectedMarker + pw.substr(10);
    std::map<std::string, std::string> values = {{"HostName", "127.0.0.1"}};
    if (*c.userName)
        values["UserName"] = c.userName;
    if (!pw.empty())
        values["UserPW"] = pw;
    core.AddSession("web", values);
    app::MainWindow& window = core.Start();
    if (window.AutoLogin() != c.autoLogin)
        window.pm_AutoLoginClick();

    window.OpenSession("web");

    EXPECT_EQ(window.OpenedSession, "web");
    if (!c.launch.empty()) {
        EXPECT_EQ(core.launcher.starts, std::vector<Args>{c.launch});
        EXPECT_FALSE(core.face.login);
        return;
    }
    EXPECT_TRUE(core.launcher.starts.empty());
    ASSERT_TRUE(core.face.login);
    EXPECT_EQ(core.face.login->userName, c.askUser);
    EXPECT_EQ(core.face.login->saveName, *c.askUser != 0);
    EXPECT_EQ(core.face.login->userPW, c.askPW);
    EXPECT_EQ(core.face.login->savePW, *c.askPW != 0);
    EXPECT_EQ(core.face.login->focus, c.focus);
}

INSTANTIATE_TEST_SUITE_P(Table, OpenSession, testing::ValuesIn(kOpenCases),
                         SentenceName<testing::TestParamInfo<OpenCase>>);

// PuTTY takes a password only for SSH and would start nothing with one for telnet: the
// session's own protocol decides, and the user name still goes along.
TEST(OpenSessionProtocol, SessionThatIsNotSshStartsWithoutThePassword) {
    CoreFixture core;
    core.AddSession("router", {{"HostName", "127.0.0.1"},
                               {"Protocol", "telnet"},
                               {"UserName", "admin"},
                               {"UserPW", platform::Protect("s3cret")}});
    app::MainWindow& window = core.Start();
    if (!window.AutoLogin())
        window.pm_AutoLoginClick();
    window.OpenSession("router");
    const Args launch{"-load", "router", "-l", "admin"};
    EXPECT_EQ(core.launcher.starts, std::vector<Args>{launch});
}

// The dialog's close: what OPEN stores, and what starts.
struct CloseCase {
    const char* sentence;
    app::LoginInput input;
    bool open;            // closed through OPEN (else Cancel)
    bool deleteMeanwhile; // the session's key is gone when OPEN is pressed
    Args launch;          // empty: nothing starts
    const char* userName; // stored afterwards
    const char* password; // stored afterwards, turned back
};

const CloseCase kCloseCases[] = {
    {"OPEN with both boxes ticked stores the name and the password protected",
     {"admin", "n3w", true, true},
     true,
     false,
     {"-load", "web", "-l", "admin", "-pw", "n3w"},
     "admin",
     "n3w"},
    {"an unticked Save box leaves the stored value as it was",
     {"admin", "n3w", false, false},
     true,
     false,
     {"-load", "web", "-l", "admin", "-pw", "n3w"},
     "root",
     "old"},
    {"OPEN with empty boxes starts PuTTY with the session alone",
     {"", "", false, false},
     true,
     false,
     {"-load", "web"},
     "root",
     "old"},
    {"Cancel starts nothing and stores nothing",
     {"admin", "n3w", true, true},
     false,
     false,
     {},
     "root",
     "old"},
    {"OPEN for a session deleted meanwhile stores nothing and opens the name as an address",
     {"admin", "n3w", true, true},
     true,
     true,
     {"-ssh", "web"},
     nullptr,
     nullptr},
};

class LoginDialogClose : public testing::TestWithParam<CloseCase> {};

TEST_P(LoginDialogClose, StoresAndStarts) {
    const CloseCase& c = GetParam();
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", platform::Protect("old")}});
    app::MainWindow& window = core.Start();
    window.OpenSession("web");
    ASSERT_TRUE(core.face.login);
    if (c.deleteMeanwhile)
        platform::Registry().DeleteKey(SessionKeyPath("web"));

    app::LoginDialog& dialog = window.loginDialog();
    core.face.loginFields = c.input;
    if (c.open)
        dialog.btn_OpenClick();
    else
        dialog.btn_CancelClick();
    EXPECT_FALSE(core.face.loginVisible);

    EXPECT_EQ(core.launcher.starts,
              c.launch.empty() ? std::vector<Args>{} : std::vector<Args>{c.launch});
    EXPECT_TRUE(core.face.loginFields.userPW.empty()) << "closing empties the password box";
    EXPECT_TRUE(window.LoadedUserPW.empty()) << "the loaded password is wiped";
    if (!c.userName) {
        EXPECT_FALSE(core.Value("web", "UserName"));
        return;
    }
    EXPECT_EQ(core.Value("web", "UserName"), c.userName);
    const std::string stored = core.Value("web", "UserPW").value_or("");
    EXPECT_TRUE(platform::IsProtected(stored));
    EXPECT_EQ(platform::Unprotect(stored), c.password);

    // Closing again, as the end of the desktop session asks, starts nothing more.
    dialog.FormCloseQuery();
    EXPECT_EQ(core.launcher.starts.size(), c.launch.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, LoginDialogClose, testing::ValuesIn(kCloseCases),
                         SentenceName<testing::TestParamInfo<CloseCase>>);

TEST(OpenSessionWhileAsking, ASecondRequestLeavesTheOpenDialogsRequestAlone) {
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}});
    core.AddSession("db", {{"UserName", "dba"}, {"UserPW", platform::Protect("pw")}});
    app::MainWindow& window = core.Start();
    window.OpenSession("web");
    ASSERT_TRUE(core.face.loginVisible);

    window.OpenSession("db"); // would need the dialog: it is busy, so it comes forward
    EXPECT_EQ(window.OpenedSession, "web");
    EXPECT_EQ(window.LoadedUserName, "root");
    EXPECT_EQ(core.face.Calls("raise login").size(), 1u);
    EXPECT_TRUE(core.launcher.starts.empty());

    window.pm_AutoLoginClick(); // with both values stored it may start at once
    window.OpenSession("db");
    EXPECT_EQ(core.launcher.starts, (std::vector<Args>{{"-load", "db", "-l", "dba", "-pw", "pw"}}));
    EXPECT_EQ(window.OpenedSession, "web");
}

// The password typed into the dialog is wiped wherever the program made a copy of it: no
// block freed on the way from the dialog's fields to PuTTY still holds it.
TEST(LoginDialogPassword, LeavesNoCopyInFreedMemory) {
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}});
    app::MainWindow& window = core.Start();
    window.OpenSession("web");
    // Longer than any string keeps in place, so that every copy is a block of its own.
    const std::string password = "a typed password long enough for the heap";
    core.face.loginFields = {"root", password, false, false};
    freed_memory::Watch(password);
    window.loginDialog().btn_OpenClick();
    EXPECT_EQ(freed_memory::Stop(), 0);
    EXPECT_EQ(core.launcher.starts,
              (std::vector<Args>{{"-load", "web", "-l", "root", "-pw", password}}));
}

TEST(OpenSessionMissingKey, OpensTheNameAsAnAddressWithTheUserNameLoadedBefore) {
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", "plain"}});
    app::MainWindow& window = core.Start();
    window.OpenSession("web");
    window.loginDialog().btn_CancelClick();

    window.OpenSession("telnet://127.0.0.1:2323");
    ASSERT_TRUE(core.face.login);
    EXPECT_EQ(core.face.login->userName, "root");
    EXPECT_EQ(core.face.login->userPW, "") << "a password is not kept once the dialog closed";
    core.face.loginFields = {"root", "typed", true, true};
    window.loginDialog().btn_OpenClick();
    EXPECT_EQ(core.launcher.starts, (std::vector<Args>{{"-telnet", "-P", "2323", "127.0.0.1"}}));
}

} // namespace
