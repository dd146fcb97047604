// The keys of the main window and of the login dialog: what each does where, and whether
// the focused control still sees it.

#include "core_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

using Args = std::vector<std::string>;
using app::KeyPlace;
using app::LoginField;

struct KeyCase {
    const char* sentence;
    KeyPlace place;
    int key;
    unsigned modifiers;
    bool repeated;
    bool usedUp;
    Args calls; // what the face is asked to do
    std::vector<Args> starts;
};

const KeyCase kKeyCases[] = {
    {"F5 in the quick connect box refreshes and reaches the box",
     KeyPlace::QuickConnect,
     app::kKeyF5,
     0,
     false,
     false,
     {"sessions"},
     {}},
    {"Esc in the list hides the window and reaches the list",
     KeyPlace::List,
     app::kKeyEscape,
     0,
     false,
     false,
     {"hide"},
     {}},
    {"Enter in the list opens the selected session",
     KeyPlace::List,
     app::kKeyEnter,
     0,
     false,
     true,
     {"login"},
     {}},
    {"Enter in the quick connect box starts PuTTY for its text",
     KeyPlace::QuickConnect,
     app::kKeyEnter,
     app::kModControl,
     false,
     false,
     {},
     {{"-ssh", "example.org"}}},
    {"a held Enter does not start it again",
     KeyPlace::QuickConnect,
     app::kKeyEnter,
     0,
     true,
     false,
     {},
     {}},
    {"Enter elsewhere in the window does nothing",
     KeyPlace::Window,
     app::kKeyEnter,
     0,
     false,
     false,
     {},
     {}},
    {"Delete in the list asks first",
     KeyPlace::List,
     app::kKeyDelete,
     0,
     false,
     true,
     {"confirm:Delete?"},
     {}},
    {"Delete in the quick connect box is the box's own",
     KeyPlace::QuickConnect,
     app::kKeyDelete,
     0,
     false,
     false,
     {},
     {}},
    {"F2 in the list renames",
     KeyPlace::List,
     app::kKeyF2,
     0,
     false,
     true,
     {"prompt:ReName|Input Name|web", "sessions"},
     {}},
    {"Shift F10 in the list opens the context menu at the selection",
     KeyPlace::List,
     app::kKeyF10,
     app::kModShift,
     false,
     true,
     {"popup at selection"},
     {}},
    {"F10 in the list opens the tray menu at the window",
     KeyPlace::List,
     app::kKeyF10,
     0,
     false,
     true,
     {"tray menu at window"},
     {}},
    {"F10 in the quick connect box opens it too",
     KeyPlace::QuickConnect,
     app::kKeyF10,
     0,
     false,
     true,
     {"tray menu at window"},
     {}},
    {"a held F10 opens it once", KeyPlace::Window, app::kKeyF10, 0, true, true, {}, {}},
    {"Ctrl F10 is not F10", KeyPlace::Window, app::kKeyF10, app::kModControl, false, false, {}, {}},
    {"Backspace without a filter takes nothing back",
     KeyPlace::List,
     app::kKeyBackspace,
     0,
     false,
     true,
     {},
     {}},
};

class MainWindowKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(MainWindowKeys, ActWhereTheyBelong) {
    const KeyCase& c = GetParam();
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}});
    app::MainWindow& window = core.Start();
    window.ShowMainWindow();
    window.lbx_SessionsClick(0);
    core.face.fastOpenText = "example.org";
    core.face.calls.clear();

    EXPECT_EQ(window.KeyDown(c.place, c.key, c.modifiers, c.repeated), c.usedUp);
    EXPECT_EQ(core.face.calls, c.calls);
    EXPECT_EQ(core.launcher.starts, c.starts);
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowKeys, testing::ValuesIn(kKeyCases),
                         SentenceName<testing::TestParamInfo<KeyCase>>);

struct UnseenCase {
    const char* sentence;
    std::function<void(app::MainWindow&)> leave;
};

// How the list comes to show no highlighted entry while a session is still remembered.
const UnseenCase kUnseenCases[] = {
    {"after F5", [](app::MainWindow& w) { w.KeyDown(KeyPlace::Window, app::kKeyF5); }},
    {"after the refresh of the tray menu", [](app::MainWindow& w) { w.pm_RefreshClick(); }},
    {"after a right click below the entries",
     [](app::MainWindow& w) { w.lbx_SessionsMouseDown(std::nullopt); }},
    {"after the user took the highlight away",
     [](app::MainWindow& w) { w.lbx_SessionsDeselect(); }},
    {"after a filter that showed none was taken back",
     [](app::MainWindow& w) {
         w.lbx_SessionsTyped("zzz");
         w.KeyDown(KeyPlace::List, app::kKeyBackspace);
         w.KeyDown(KeyPlace::List, app::kKeyBackspace);
         w.KeyDown(KeyPlace::List, app::kKeyBackspace);
     }},
};

class KeysOnAnUnseenSession : public testing::TestWithParam<UnseenCase> {};

// Delete once removed a session the user could no longer see selected.
TEST_P(KeysOnAnUnseenSession, DoNothing) {
    CoreFixture core;
    core.AddSession("web", {{"HostName", "h"}});
    app::MainWindow& window = core.Start();
    window.lbx_SessionsClick(0);
    ASSERT_TRUE(window.EntryHighlighted());
    GetParam().leave(window);
    ASSERT_FALSE(window.EntryHighlighted());
    core.face.calls.clear();
    core.face.confirmAnswers = {true};
    for (const auto& [key, modifiers] :
         std::initializer_list<std::pair<int, unsigned>>{{app::kKeyDelete, 0},
                                                         {app::kKeyF2, 0},
                                                         {app::kKeyApps, 0},
                                                         {app::kKeyF10, app::kModShift}})
        window.KeyDown(KeyPlace::List, key, modifiers);
    EXPECT_EQ(core.face.calls, Args{});
    EXPECT_EQ(core.Value("web", "HostName"), "h");

    // Highlighted again, the same keys act.
    window.lbx_SessionsClick(0);
    window.KeyDown(KeyPlace::List, app::kKeyApps);
    EXPECT_EQ(core.face.calls, Args{"popup at selection"});
}

INSTANTIATE_TEST_SUITE_P(Table, KeysOnAnUnseenSession, testing::ValuesIn(kUnseenCases),
                         SentenceName<testing::TestParamInfo<UnseenCase>>);

struct LoginKeyCase {
    const char* sentence;
    std::optional<LoginField> focus;
    int key;
    bool usedUp;
    bool closes;
    bool starts;
    std::optional<LoginField> focusAfter;
};

const LoginKeyCase kLoginKeyCases[] = {
    {"Esc in the user name cancels", LoginField::UserName, app::kKeyEscape, true, true, false,
     LoginField::UserPW},
    {"Esc with no field focused cancels", std::nullopt, app::kKeyEscape, true, true, false,
     LoginField::UserPW},
    {"Enter in the user name moves to the password", LoginField::UserName, app::kKeyEnter, true,
     false, false, LoginField::UserPW},
    {"Enter in the password opens", LoginField::UserPW, app::kKeyEnter, true, true, true,
     LoginField::UserPW},
    {"Enter on OPEN opens", LoginField::Open, app::kKeyEnter, true, true, true, LoginField::UserPW},
    {"Enter on Cancel cancels", LoginField::Cancel, app::kKeyEnter, true, true, false,
     LoginField::UserPW},
    {"Enter on a Save box does nothing and no default button sees it", LoginField::SaveName,
     app::kKeyEnter, true, false, false, LoginField::UserPW},
    {"other keys are the field's", LoginField::UserName, app::kKeyF5, false, false, false,
     LoginField::UserPW},
};

class LoginKeys : public testing::TestWithParam<LoginKeyCase> {};

// The dialog opens with the stored user name, so the focus starts in the password box.
TEST_P(LoginKeys, ActOnTheFocusedField) {
    const LoginKeyCase& c = GetParam();
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}});
    app::MainWindow& window = core.Start();
    window.OpenSession("web");
    ASSERT_EQ(core.face.loginFocus, LoginField::UserPW);
    core.face.loginFields.userPW = "typed";

    EXPECT_EQ(window.loginDialog().FormKeyDown(c.focus, c.key), c.usedUp);
    EXPECT_EQ(core.face.loginVisible, !c.closes);
    EXPECT_EQ(core.face.loginFocus, c.focusAfter);
    const std::vector<Args> started = {{"-load", "web", "-l", "root", "-pw", "typed"}};
    EXPECT_EQ(core.launcher.starts, c.starts ? started : std::vector<Args>{});
}

INSTANTIATE_TEST_SUITE_P(Table, LoginKeys, testing::ValuesIn(kLoginKeyCases),
                         SentenceName<testing::TestParamInfo<LoginKeyCase>>);

} // namespace
