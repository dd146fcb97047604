// Start-up, the settings file's reads and writes in their order, show, hide and close,
// the options, the hot key and the list.

#include "core_fixture.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(StartUp, AMissingSettingsFileAsksForPuttyAndClosingWritesEveryKeyInOrder) {
    CoreFixture core(std::nullopt);
    core.face.chosenFiles.push_back("/opt/putty/putty");
    app::MainWindow& window = core.Start();
    EXPECT_EQ(core.face.Calls("choose:"), Args{"choose:Input PuTTY.exe|PuTTY.exe"});
    EXPECT_EQ(window.PuttyPath, "/opt/putty/putty");
    EXPECT_EQ(core.Settings(), "[PROGRAM]\nPUTTY=/opt/putty/putty\n");
    EXPECT_TRUE(window.ShowOnStart());
    EXPECT_EQ(core.face.Calls("caption:"), Args{"caption:Quorvel V.0.1.8"});

    core.face.geometry = {300, 400, 10, 20};
    window.pm_AutoLoginClick();
    window.FormCloseQuery();
    EXPECT_EQ(core.Settings(), "[PROGRAM]\nPUTTY=/opt/putty/putty\n"
                               "[LOCATION]\nWidth=300\nHeight=400\nLeft=10\nTop=20\n"
                               "[S-OPTION]\nAutoLogin=1\nHideOnStartup=0\n");
    EXPECT_TRUE(core.face.hotKeys.empty()) << "closing releases the hot key";
}

TEST(StartUp, ClosingOntoAPartialFileKeepsItsLinesAndAddsTheRestInOrder) {
    CoreFixture core("; mine\n[LOCATION]\nTop=5\n[PROGRAM]\nPUTTY=putty\n");
    app::MainWindow& window = core.Start();
    window.FormCloseQuery();
    EXPECT_EQ(core.Settings(), "; mine\n[LOCATION]\nTop=5\nWidth=162\nHeight=270\nLeft=192\n"
                               "[PROGRAM]\nPUTTY=putty\n"
                               "[S-OPTION]\nAutoLogin=0\nHideOnStartup=0\n");
}

TEST(StartUp, HidingWritesTheGeometryInOrder) {
    CoreFixture core;
    app::MainWindow& window = core.Start();
    window.ShowMainWindow();
    core.face.geometry = {1, 2, 3, 4};
    window.KeyDown(app::KeyPlace::Window, app::kKeyEscape);
    EXPECT_FALSE(core.face.windowVisible);
    EXPECT_EQ(core.Settings(),
              "[PROGRAM]\nPUTTY=putty\n[LOCATION]\nWidth=1\nHeight=2\nLeft=3\nTop=4\n");
}

TEST(StartUp, StoredGeometryAndOptionsAreRead) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[LOCATION]\nWidth=$100\nHeight=0x12c\nLeft=abc\n"
                     "Top=12abc\n[S-OPTION]\nAutoLogin=2\nHideOnStartup=yes\n");
    app::MainWindow& window = core.Start();
    EXPECT_EQ(core.face.geometry.width, 256);
    EXPECT_EQ(core.face.geometry.height, 300);
    EXPECT_EQ(core.face.geometry.left, 192);
    EXPECT_EQ(core.face.geometry.top, 107);
    EXPECT_TRUE(core.face.autoLogin);
    EXPECT_FALSE(core.face.hideOnStartup);
    EXPECT_EQ(core.face.protocol, app::Protocol::SSH);
    EXPECT_TRUE(window.ShowOnStart());
}

TEST(StartUp, HideOnStartupStartsInTheTrayUnlessBeepInAnyCase) {
    for (const Args& arguments : {Args{}, Args{"x", "BEEP"}}) {
        CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nHideOnStartup=1\n");
        app::MainWindow& window = core.Start(arguments);
        EXPECT_FALSE(window.ShowOnStart());
        EXPECT_EQ(core.face.windowVisible, !arguments.empty());
    }
}

struct TrayWaitCase {
    const char* sentence;
    const char* settings;
    bool tray;
    Args arguments;
    std::optional<bool> trayCame; // how the wait for a tray ends, if there is one
    Args calls;                   // shows and waits, in order
};

const TrayWaitCase kTrayWaitCases[] = {
    {"shown at once without Hide on Startup", "", false, {}, std::nullopt, {"show"}},
    {"Hide on Startup with a tray stays hidden", "HideOnStartup=1\n", true, {}, std::nullopt, {}},
    {"Hide on Startup waits for a tray that comes and stays hidden",
     "HideOnStartup=1\n",
     false,
     {},
     true,
     {"await tray 10000"}},
    {"Hide on Startup shows the window when no tray came",
     "HideOnStartup=1\n",
     false,
     {},
     false,
     {"await tray 10000", "show"}},
    {"a window shown by beep meanwhile is not shown again",
     "HideOnStartup=1\n",
     false,
     {"beep"},
     false,
     {"show", "await tray 10000"}},
};

class TrayWait : public testing::TestWithParam<TrayWaitCase> {};

// A panel that starts with the desktop may come up after the program, at login.
TEST_P(TrayWait, StartingInTheTrayNeedsATray) {
    const TrayWaitCase& c = GetParam();
    CoreFixture core(std::string("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\n") + c.settings);
    core.face.trayAvailable = c.tray;
    app::MainWindow& window = core.Start(c.arguments);
    window.ShowAtStart();
    if (c.trayCame)
        window.TrayWaitOver(*c.trayCame);
    Args calls;
    for (const std::string& call : core.face.calls)
        if (call == "show" || call.starts_with("await tray"))
            calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Table, TrayWait, testing::ValuesIn(kTrayWaitCases),
                         SentenceName<testing::TestParamInfo<TrayWaitCase>>);

TEST(StartUp, CancellingTheChooserWritesAnEmptyPathAndEnds) {
    CoreFixture core(std::nullopt);
    app::MainWindow& window = core.Start();
    EXPECT_TRUE(window.EndRequested());
    EXPECT_FALSE(window.ShowOnStart());
    EXPECT_TRUE(core.face.Calls("caption:").empty());
    EXPECT_EQ(core.Settings().rfind("[PROGRAM]\nPUTTY=\n[LOCATION]\n", 0), 0u) << core.Settings();
}

// The chooser ends as cancelled, whatever the user was about to pick, and start-up then
// ends the program as a cancel does.
TEST(StartUp, ASignalWhileTheChooserWaitsEndsTheProgramAsCancellingDoes) {
    CoreFixture core(std::nullopt);
    core.face.chosenFiles.push_back("/opt/putty/putty");
    core.face.whileOpen = [&](const std::string&) { core.window->EndSignal(); };
    app::MainWindow& window = core.Start();
    EXPECT_TRUE(window.EndRequested());
    EXPECT_EQ(window.PuttyPath, "");
    EXPECT_EQ(core.Settings().rfind("[PROGRAM]\nPUTTY=\n[LOCATION]\n", 0), 0u) << core.Settings();
}

// Before start-up has read the settings the window holds only the design's defaults: a
// close from the tray, or the desktop session's end, while the single-instance guard's box
// or the chooser waits must not write them over what is stored.
struct EarlyEndCase {
    const char* sentence;
    bool duringChooser;
    void (*end)(app::MainWindow&);
};

const EarlyEndCase kEarlyEndCases[] = {
    {"Close before start-up", false, [](app::MainWindow& w) { w.Close(); }},
    {"Session end asked before start-up", false, [](app::MainWindow& w) { w.QueryEndSession(); }},
    {"Close from the tray while the chooser waits", true,
     [](app::MainWindow& w) { w.pm_ExitClick(); }},
    {"Session end asked while the chooser waits", true,
     [](app::MainWindow& w) { w.QueryEndSession(); }},
};

class EarlyEnd : public testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEnd, KeepsTheStoredSettings) {
    const std::string stored = "[PROGRAM]\nPUTTY=\n[LOCATION]\nWidth=300\nHeight=400\nLeft=10\n"
                               "Top=20\n[S-OPTION]\nAutoLogin=1\nHideOnStartup=1\n";
    CoreFixture core(stored);
    if (GetParam().duringChooser) {
        core.face.whileOpen = [&](const std::string& what) {
            if (what.rfind("choose:", 0) == 0)
                GetParam().end(*core.window);
        };
        core.Start();
    } else {
        core.window = std::make_unique<app::MainWindow>(core.face, std::ref(core.launcher));
        GetParam().end(*core.window);
    }
    EXPECT_EQ(core.Settings(), stored);
}

INSTANTIATE_TEST_SUITE_P(Table, EarlyEnd, testing::ValuesIn(kEarlyEndCases),
                         SentenceName<testing::TestParamInfo<EarlyEndCase>>);

TEST(Options, ClickingTheCheckedProtocolLeavesNoneAndQuickConnectPassesNoneThen) {
    CoreFixture core;
    app::MainWindow& window = core.Start();
    window.pm_ProtocolClick(app::Protocol::Telnet);
    EXPECT_EQ(core.face.protocol, app::Protocol::Telnet);
    window.pm_ProtocolClick(app::Protocol::Telnet);
    EXPECT_EQ(core.face.protocol, app::Protocol::None);
    window.pm_ProtocolClick(app::Protocol::Raw);
    window.cb_FastOpenClick("example.org");
    window.cb_FastOpenClick("");
    window.pm_NewClick();
    EXPECT_EQ(core.launcher.starts, (std::vector<Args>{{"-raw", "example.org"}, {}}));
    EXPECT_EQ(core.face.history, Args{"example.org"}) << "an empty box adds nothing";
}

// What PuTTY would refuse or misread starts nothing, and the user is told why.
TEST(Launch, AnAddressOrPasswordPuttyCannotTakeStartsNothingAndSaysWhy) {
    CoreFixture core;
    core.AddSession("web", {});
    app::MainWindow& window = core.Start();
    window.cb_FastOpenClick("http://x");
    window.cb_FastOpenClick("-oops");
    window.OpenSession("web");
    // A NUL byte cannot reach PuTTY on any platform.
    core.face.loginFields = {"root", std::string("two\0parts", 9), false, false};
    window.loginDialog().btn_OpenClick();
    EXPECT_TRUE(core.launcher.starts.empty());
    const Args messages = core.face.Calls("message:");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "message:PuTTY has no protocol \"http\".");
    EXPECT_NE(messages[1].find("-oops"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("NUL"), std::string::npos) << messages[2];
    window.cb_FastOpenClick("SSH://upper");
    EXPECT_EQ(core.launcher.starts, (std::vector<Args>{{"-ssh", "upper"}}));
    EXPECT_EQ(core.face.history, Args{"SSH://upper"}) << "completion never offers a refused one";
}

TEST(HotKey, IsWindowsKeyQAndOnlyItsOwnIdentifierShowsTheWindow) {
    CoreFixture core;
    app::MainWindow& window = core.Start();
    ASSERT_EQ(core.face.hotKeys.size(), 1u);
    EXPECT_EQ(core.face.hotKeys.begin()->first, window.HotKeyAtom);
    EXPECT_EQ(core.face.hotKeys.begin()->second, "8+81");
    window.WMHotKey(window.HotKeyAtom + 1);
    EXPECT_FALSE(core.face.windowVisible);
    window.WMHotKey(window.HotKeyAtom);
    EXPECT_TRUE(core.face.windowVisible);
}

// The dialog holds the window's input; a minimised one would leave the user locked out.
TEST(HotKey, WithTheLoginDialogOpenEveryWayToTheWindowBringsTheDialogForward) {
    CoreFixture core;
    core.AddSession("web", {});
    app::MainWindow& window = core.Start();
    window.OpenSession("web");
    ASSERT_TRUE(core.face.loginVisible);
    core.face.calls.clear();
    window.WMHotKey(window.HotKeyAtom);
    window.TrayIconDblClick();
    window.pm_OpenQuorvelClick();
    EXPECT_EQ(core.face.calls,
              (Args{"show", "raise login", "show", "raise login", "show", "raise login"}));
    window.loginDialog().btn_CancelClick();
    core.face.calls.clear();
    window.WMHotKey(window.HotKeyAtom);
    EXPECT_EQ(core.face.calls, Args{"show"});
}

TEST(SessionList, SelectionSurvivesARefreshAndARightClickBelowTheEntriesKeepsIt) {
    CoreFixture core;
    core.AddSession("alpha one", {});
    core.AddSession("Beta", {});
    app::MainWindow& window = core.Start();
    EXPECT_EQ(core.face.listed, (Args{"alpha one", "Beta"}));
    window.lbx_SessionsClick(1);
    window.KeyDown(app::KeyPlace::Window, app::kKeyF5);
    EXPECT_EQ(core.face.Calls("sessions").size(), 2u) << "F5 refreshes once";
    EXPECT_EQ(window.SelectedSession, "Beta");
    window.lbx_SessionsMouseDown(std::nullopt);
    EXPECT_TRUE(core.face.Calls("popup").empty());
    EXPECT_EQ(window.SelectedSession, "Beta");
    window.lbx_SessionsMouseDown(0);
    EXPECT_EQ(core.face.Calls("popup"), Args{"popup at mouse"});
    EXPECT_EQ(window.SelectedSession, "alpha one");
    window.KeyDown(app::KeyPlace::List, app::kKeyEnter);
    EXPECT_EQ(window.OpenedSession, "alpha one");
}

} // namespace
