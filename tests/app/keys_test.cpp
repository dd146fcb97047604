// The keys of the main window and of the login dialog: what each does where, and whether
// the focused control still sees it.

#include "core_fixture.h"

#include <gtest/gtest.h>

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
