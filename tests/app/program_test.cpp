// The whole run: what the command line answers without any window, what a copy shows and
// does as it starts, and what a later copy hands over to the first one and how that ends.
// The copies run in this process, each with a recording face, meeting through a table of
// meeting places in place of the face's carrier.

#include "core_fixture.h"

#include "app/program.h"
#include "app/usage_file.h"
#include "app/version.h"
#include "instance/prior_request.h"
#include "launch/link.h"
#include "platform/mutex.h"
#include "platform/protect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

namespace {

using Args = std::vector<std::string>;

// The meeting places of the copies in this process.
using Switchboard = std::map<std::string, app::CopyTransport::Answerer>;

class SwitchboardTransport final : public app::CopyTransport {
public:
    explicit SwitchboardTransport(Switchboard& board)
        : m_board(board) {}

    bool Listen(const std::string& meetingPlace, Answerer answer) override {
        m_place = meetingPlace;
        m_board[meetingPlace] = std::move(answer);
        return true;
    }
    void StopListening() override { m_board.erase(m_place); }

private:
    Switchboard& m_board;
    std::string m_place;
};

class SwitchboardHandOver final : public app::HandOver {
public:
    explicit SwitchboardHandOver(Switchboard& board)
        : m_board(board) {}

    std::optional<std::string> Ask(const std::string& meetingPlace,
                                   const instance::PriorRequest& request) override {
        const auto first = m_board.find(meetingPlace);
        if (first == m_board.end() || !answers)
            return std::nullopt;
        std::string line = instance::EncodeRequest(request);
        line.pop_back();
        std::string answer = first->second(line);
        answer.pop_back();
        return answer;
    }

    // Whether a first copy's answer comes back at all.
    bool answers = true;

private:
    Switchboard& m_board;
};

// One copy of the program: its recording face, its behaviour and its carrier. Its event
// loop runs the tasks handed to the face, then `whileRunning`, then the tasks again.
class TestCopy final : public app::ProgramFace {
public:
    explicit TestCopy(Switchboard& board)
        : transport(board)
        , window(face, std::ref(launcher)) {
        face.onHide = [this] { window.FormHide(); };
        face.onLoginClose = [this] { window.loginDialog().FormCloseQuery(); };
    }

    app::MainWindow& Window() override { return window; }
    app::Face& Windows() override { return face; }
    app::CopyTransport& Copies() override { return transport; }
    int RunEventLoop() override {
        loopRan = true;
        shownWhenLoopRan = face.windowVisible;
        loopRunning = true;
        while (face.RunNextTask(0)) {
        }
        if (whileRunning)
            whileRunning();
        while (face.RunNextTask(0)) {
        }
        loopRunning = false;
        return 0;
    }
    Loop LoopState() const override {
        if (!loopRunning)
            return Loop::NotRunning;
        return face.Waiting() ? Loop::Waiting : Loop::AtRest;
    }

    RecordingFace face;
    RecordingLauncher launcher;
    SwitchboardTransport transport;
    app::MainWindow window;
    std::function<void()> whileRunning;
    bool loopRan = false;
    bool shownWhenLoopRan = false;
    bool loopRunning = false;
};

// A face the program borrows, so that the test can look at it once the run is over.
class Borrowed final : public app::ProgramFace {
public:
    explicit Borrowed(app::ProgramFace& face)
        : m_face(face) {}
    app::MainWindow& Window() override { return m_face.Window(); }
    app::Face& Windows() override { return m_face.Windows(); }
    app::CopyTransport& Copies() override { return m_face.Copies(); }
    int RunEventLoop() override { return m_face.RunEventLoop(); }
    Loop LoopState() const override { return m_face.LoopState(); }

private:
    app::ProgramFace& m_face;
};

class RecordingConsole final : public app::Console {
public:
    bool Out(std::string_view text) override {
        out += text;
        return true;
    }
    bool Err(std::string_view text) override {
        err += text;
        return true;
    }
    std::string out;
    std::string err;
};

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// A copy with `face` for its windows, or none when it may build no face, and `handOver`
// to reach a first copy by, or a board with none on it.
Outcome RunCopy(const Args& arguments, app::ProgramFace* face, app::HandOver* handOver = nullptr) {
    Switchboard empty;
    SwitchboardHandOver nobody(empty);
    RecordingConsole console;
    Outcome outcome;
    outcome.code =
        app::RunProgram(arguments, "quorvel", console, handOver ? *handOver : nobody, [face] {
            if (!face)
                throw std::runtime_error("no face may be built for this");
            return std::make_unique<Borrowed>(*face);
        });
    outcome.out = console.out;
    outcome.err = console.err;
    return outcome;
}

struct AnswerCase {
    const char* sentence;
    Args arguments;
    int code;
    std::string out;
    std::string err;
};

const AnswerCase kAnswerCases[] = {
    {"version", {"--version"}, 0, "Quorvel " QUORVEL_VERSION "\n", ""},
    {"the list of saved sessions in the list's order, names as bytes",
     {"--list"},
     0,
     "alpha one\nBeta\nZ\xC3\xBCrich\n",
     ""},
    {"an option the program does not know",
     {"--frobnicate"},
     2,
     "",
     "quorvel: unknown option --frobnicate\nTry 'quorvel --help' for more.\n"},
    {"a link PuTTY cannot take, refused before any window",
     {"ssh://alice@-oProxyCommand=x"},
     2,
     "",
     "quorvel: \"-oProxyCommand=x\" is not a host name.\n"},
    {"open without its name",
     {"--show", "--open"},
     2,
     "",
     "quorvel: --open needs the name of a saved session\nTry 'quorvel --help' for more.\n"},
};

class CommandLineAnswers : public testing::TestWithParam<AnswerCase> {};

// None of these builds the face, which would need a display.
TEST_P(CommandLineAnswers, WithoutAnyWindow) {
    const AnswerCase& c = GetParam();
    CoreFixture core;
    core.AddSession("Beta", {});
    core.AddSession("alpha one", {});
    core.AddSession("Z\xC3\xBCrich", {});
    const Outcome outcome = RunCopy(c.arguments, nullptr);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineAnswers, testing::ValuesIn(kAnswerCases),
                         SentenceName<testing::TestParamInfo<AnswerCase>>);

TEST(CommandLine, HelpNamesTheProgramAndItsOptions) {
    CoreFixture core;
    const Outcome outcome = RunCopy({"--help", "--show"}, nullptr);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.out.starts_with("Usage: quorvel [OPTION]... [LINK] [beep]\n"))
        << outcome.out;
    EXPECT_NE(outcome.out.find("--open NAME"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, WindowsThatCannotBeMadeEndTheProgramWithTheReason) {
    CoreFixture core;
    const Outcome outcome = RunCopy({"--show"}, nullptr);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, "quorvel: no face may be built for this\n");
}

struct StartCase {
    const char* sentence;
    std::optional<std::string> settings;
    bool tray;
    Args arguments;
    bool shown;   // when the loop starts
    bool loopRan; // false: the program ended during start-up
};

const StartCase kStartCases[] = {
    {"the window shows at start", "[PROGRAM]\nPUTTY=putty\n", true, {}, true, true},
    {"Hide on Startup starts in the tray",
     "[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nHideOnStartup=1\n",
     true,
     {},
     false,
     true},
    {"Hide on Startup without a tray still shows the window",
     "[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nHideOnStartup=1\n",
     false,
     {},
     true,
     true},
    {"show asks for the window of the first copy",
     "[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nHideOnStartup=1\n",
     true,
     {"--show"},
     true,
     true},
    {"beep in any case shows the window",
     "[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nHideOnStartup=1\n",
     true,
     {"BeEp"},
     true,
     true},
    {"no PuTTY chosen ends before the loop", std::nullopt, false, {}, false, false},
};

class StartUp : public testing::TestWithParam<StartCase> {};

TEST_P(StartUp, ShowsTheWindowOrNotAndRunsTheLoop) {
    const StartCase& c = GetParam();
    CoreFixture core(c.settings);
    Switchboard board;
    TestCopy copy(board);
    copy.face.trayAvailable = c.tray;
    const Outcome outcome = RunCopy(c.arguments, &copy);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(copy.loopRan, c.loopRan);
    EXPECT_EQ(copy.shownWhenLoopRan, c.shown);
    EXPECT_FALSE(copy.face.windowVisible) << "the window is hidden as the program ends";
    EXPECT_TRUE(board.empty()) << "the meeting place goes with the first copy";
}

INSTANTIATE_TEST_SUITE_P(Table, StartUp, testing::ValuesIn(kStartCases),
                         SentenceName<testing::TestParamInfo<StartCase>>);

// The session opens once the loop runs, as a double-click on it would: with Auto-Login at
// once, here.
TEST(StartUp, OpenOpensAListedSessionOnceTheLoopRunsAndNamesOneThatIsNot) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\n");
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", "pw"}});
    Switchboard board;
    TestCopy copy(board);
    bool startedBeforeTheLoop = true;
    copy.whileRunning = [&] { startedBeforeTheLoop = false; };
    copy.face.trayAvailable = true;
    Outcome outcome = RunCopy({"--open", "web"}, &copy);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(copy.launcher.starts,
              (std::vector<Args>{{"-load", "web", "-l", "root", "-pw", "pw"}}));
    EXPECT_FALSE(startedBeforeTheLoop);

    EXPECT_EQ(
        app::ParseUsageFile(testing_support::ReadFile(core.usagePath)).sessions.at("web").count, 1u)
        << "an opening asked for on the command line is remembered";

    TestCopy alone(board);
    outcome = RunCopy({"--open", "nowhere"}, &alone);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.err, "quorvel: no saved session is named \"nowhere\"\n");
    EXPECT_TRUE(alone.loopRan);
    EXPECT_TRUE(alone.launcher.starts.empty());
}

TEST(StartUp, ALinkStartsPuttyOnceTheLoopRunsAsAStartWithoutItWould) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nHideOnStartup=1\n");
    Switchboard board;
    TestCopy copy(board);
    copy.face.trayAvailable = true;
    const Outcome outcome = RunCopy({"rlogin://carol@host"}, &copy);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(copy.loopRan);
    EXPECT_FALSE(copy.shownWhenLoopRan) << "Hide on Startup holds as it would without the link";
    EXPECT_EQ(copy.launcher.starts, (std::vector<Args>{{"-rlogin", "-l", "carol", "host"}}));
}

// --list prints one line per session that --open reads back, whatever the name holds, and
// with --recent the sessions opened through the program first.
TEST(CommandLine, ListedNamesOpenAndRecentOnesComeFirst) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\n");
    const std::string evil = "evil\n\x1B[2J";
    for (const std::string& name : {std::string("alpha"), std::string("beta"), evil})
        core.AddSession(name, {{"UserName", "root"}, {"UserPW", "pw"}});
    {
        app::UsageStore usage(core.usagePath);
        usage.RecordOpening("beta", app::UsageTime(std::chrono::seconds(100)));
        usage.RecordOpening("gone", app::UsageTime(std::chrono::seconds(300)));
        usage.RecordOpening(evil, app::UsageTime(std::chrono::seconds(200)));
    }
    Outcome outcome = RunCopy({"--list"}, nullptr);
    EXPECT_EQ(outcome.out, "alpha\nbeta\nevil%0A%1B[2J\n");
    outcome = RunCopy({"--recent", "--list"}, nullptr);
    EXPECT_EQ(outcome.out, "evil%0A%1B[2J\nbeta\nalpha\n");
    EXPECT_EQ(outcome.code, 0);

    Switchboard board;
    TestCopy copy(board);
    outcome = RunCopy({"--open", "evil%0A%1B[2J"}, &copy);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(copy.launcher.starts,
              (std::vector<Args>{{"-load", evil, "-l", "root", "-pw", "pw"}}));
}

// A link that reaches the running copy refused (from a copy of another version, or a
// script at the meeting place) is answered with the refusal and said in a box there too.
TEST(HandOver, ARefusedLinkIsAnsweredAndShownInTheRunningCopy) {
    CoreFixture core;
    Switchboard board;
    TestCopy first(board);
    std::string answer;
    first.whileRunning = [&] {
        answer = board.begin()->second("link serial://ttyS0");
        while (first.face.RunNextTask(0)) {
        }
    };
    EXPECT_EQ(RunCopy({}, &first).code, 0);
    EXPECT_EQ(answer, "error A link cannot open a serial line.\n");
    EXPECT_EQ(first.face.Calls("message:"), Args{"message:A link cannot open a serial line."});
    EXPECT_TRUE(first.launcher.starts.empty());
}

struct HandOverCase {
    const char* sentence;
    Args arguments;
    bool firstAnswers;
    int code;
    std::string err;
    std::vector<std::string> firstCalls; // the first copy's calls from the hand-over on
    std::vector<Args> firstStarts;
};

const HandOverCase kHandOverCases[] = {
    {"a plain start brings the first copy forward", {}, true, 0, "", {"bring forward"}, {}},
    {"show shows the first copy's window", {"--show"}, true, 0, "", {"show"}, {}},
    {"open opens the session in the first copy",
     {"--open", "web"},
     true,
     0,
     "",
     {},
     {{"-load", "web", "-l", "root", "-pw", "pw"}}},
    {"open for a name the list does not show is refused to the later copy",
     {"--open", "nowhere"},
     true,
     1,
     "quorvel: the running copy refused: no saved session is named \"nowhere\"\n",
     {},
     {}},
    {"a request nobody answers is reported",
     {"--show"},
     false,
     1,
     "quorvel: the running copy did not answer\n",
     {},
     {}},
    {"a plain start nobody answers ends quietly", {}, false, 0, "", {}, {}},
    {"a link starts PuTTY in the first copy",
     {"ssh://alice@host:2222/path?q"},
     true,
     0,
     "",
     {},
     {{"-ssh", "-P", "2222", "-l", "alice", "host"}}},
    {"a link's password stays behind, and both copies say so",
     {"telnet://bob:secret@[fe80::1]:23"},
     true,
     0,
     std::string("quorvel: ") + kLinkPasswordNotice + "\n",
     {std::string("message:") + kLinkPasswordNotice},
     {{"-telnet", "-P", "23", "-l", "bob", "fe80::1"}}},
};

class HandOver : public testing::TestWithParam<HandOverCase> {};

// The later copy builds no face at all (RunCopy() fails any that would): it needs no
// display, shows nothing and reads or writes no settings.
TEST_P(HandOver, TheLaterCopyGivesWayAndTheFirstCarriesItsRequestOut) {
    const HandOverCase& c = GetParam();
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\nHideOnStartup=1\n");
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", "pw"}});
    Switchboard board;
    TestCopy first(board);
    SwitchboardHandOver later(board);
    later.answers = c.firstAnswers;
    Outcome outcome;
    std::string settingsBefore;
    std::string settingsAfter;
    std::size_t firstCallsBefore = 0;
    first.whileRunning = [&] {
        settingsBefore = core.Settings();
        firstCallsBefore = first.face.calls.size();
        outcome = RunCopy(c.arguments, nullptr, &later);
        settingsAfter = core.Settings();
    };
    EXPECT_EQ(RunCopy({}, &first).code, 0);

    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(settingsAfter, settingsBefore) << "a copy that gives way writes nothing";

    std::vector<std::string> firstCalls(first.face.calls.begin() + long(firstCallsBefore),
                                        first.face.calls.end());
    std::erase_if(firstCalls, [](const std::string& call) { return call == "hide"; });
    EXPECT_EQ(firstCalls, c.firstCalls);
    EXPECT_EQ(first.launcher.starts, c.firstStarts);
}

INSTANTIATE_TEST_SUITE_P(Table, HandOver, testing::ValuesIn(kHandOverCases),
                         SentenceName<testing::TestParamInfo<HandOverCase>>);

// Where copies meet is no directory: the guard cannot look for a running copy, so the
// copy gives way, saying why in a box, or on the console where no face can be made.
TEST(HandOver, AGuardThatCannotLookSaysWhyAndGivesWay) {
    CoreFixture core;
    const std::string place = platform::InstanceDirectory();
    if (place.empty())
        GTEST_SKIP() << "copies meet by a name here, in no directory";
    std::filesystem::remove(place);
    testing_support::WriteFile(place, "");
    const std::string why = "Unable to verify that Mutex already exists! An Exception was raised "
                            "with the message : Unable to use the directory " +
                            place + ".";
    Switchboard board;
    TestCopy copy(board);
    const Outcome boxed = RunCopy({}, &copy);
    EXPECT_EQ(boxed.code, 0);
    EXPECT_EQ(copy.face.Calls("error:"), std::vector<std::string>{"error:" + why});
    EXPECT_FALSE(copy.loopRan);

    const Outcome told = RunCopy({}, nullptr);
    EXPECT_EQ(told.err, "quorvel: no face may be built for this\nquorvel: " + why + "\n");
}

struct BusyCase {
    const char* sentence;
    bool inTheChooser; // else in the About box, once the loop runs
    Args arguments;
    int code;
    std::string err;
    std::vector<std::string> firstCalls; // the first copy's while it answered
    std::size_t starts;
};

const std::string kRefusedBusy =
    "quorvel: the running copy refused: busy with a box or another request\n";

const BusyCase kBusyCases[] = {
    {"a plain start brings the box forward", false, {}, 0, "", {"bring forward"}, 0},
    {"show shows the window as Super+Q does", false, {"--show"}, 0, "", {"show"}, 0},
    {"open would open a box inside the box", false, {"--open", "web"}, 1, kRefusedBusy, {}, 0},
    {"a link would start PuTTY from inside the box", false, {"ssh://host"}, 1, kRefusedBusy, {}, 0},
    {"a plain start in the chooser brings it forward", true, {}, 0, "", {"bring forward"}, 0},
    {"show before start-up is over", true, {"--show"}, 1, kRefusedBusy, {}, 0},
    {"open before start-up is over", true, {"--open", "web"}, 1, kRefusedBusy, {}, 0},
};

class OneRequestAtATime : public testing::TestWithParam<BusyCase> {};

// A request that comes while a handler waits in a box or the chooser: only what opens no
// box is carried out, and nothing is done later for a refused one.
TEST_P(OneRequestAtATime, WhileABoxWaits) {
    const BusyCase& c = GetParam();
    CoreFixture core(c.inTheChooser ? std::optional<std::string>()
                                    : "[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\n");
    core.AddSession("web", {{"UserName", "root"}, {"UserPW", "pw"}});
    Switchboard board;
    TestCopy first(board);
    first.face.chosenFiles.push_back("putty");
    SwitchboardHandOver later(board);
    Outcome outcome;
    std::vector<std::string> firstCalls; // while the request was answered
    first.face.whileOpen = [&](const std::string&) {
        const std::size_t before = first.face.calls.size();
        outcome = RunCopy(c.arguments, nullptr, &later);
        firstCalls.assign(first.face.calls.begin() + long(before), first.face.calls.end());
    };
    if (!c.inTheChooser)
        first.whileRunning = [&] { first.window.pm_AboutClick(); };
    EXPECT_EQ(RunCopy({}, &first).code, 0);

    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(firstCalls, c.firstCalls);
    EXPECT_EQ(first.launcher.starts.size(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Table, OneRequestAtATime, testing::ValuesIn(kBusyCases),
                         SentenceName<testing::TestParamInfo<BusyCase>>);

// A script that asks again and again for a session whose open fails with a box: the
// first open is carried out, and every one after it, before it is carried out and while
// its box waits, is refused, so boxes never pile up inside each other.
TEST(OneRequestAtATime, RepeatedOpensOfAFailingSessionOpenOneBox) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nAutoLogin=1\nHideOnStartup=1\n");
    // A password PuTTY cannot be given whole: its open says so in a box.
    core.AddSession("broken",
                    {{"UserName", "root"}, {"UserPW", platform::Protect(std::string("p\0w", 3))}});
    Switchboard board;
    TestCopy first(board);
    SwitchboardHandOver later(board);
    std::vector<int> codes;
    const auto ask = [&] { codes.push_back(RunCopy({"--open", "broken"}, nullptr, &later).code); };
    first.whileRunning = [&] {
        ask();
        ask();
    };
    first.face.whileOpen = [&](const std::string&) {
        for (int i = 0; i < 3; ++i)
            ask();
    };
    EXPECT_EQ(RunCopy({}, &first).code, 0);
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(first.face.Calls("message:").size(), 1u);
    EXPECT_TRUE(first.launcher.starts.empty());
}

TEST(HandOver, AfterTheFirstCopyEndsANewCopyRunsAsTheFirst) {
    CoreFixture core;
    Switchboard board;
    TestCopy first(board);
    EXPECT_EQ(RunCopy({}, &first).code, 0);
    TestCopy next(board);
    EXPECT_EQ(RunCopy({"--show"}, &next).code, 0);
    EXPECT_TRUE(next.loopRan);
}

} // namespace
