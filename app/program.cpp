#include "app/program.h"

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/running_copy.h"
#include "app/session_listing.h"
#include "app/settings.h"
#include "app/usage_store.h"
#include "app/version.h"
#include "instance/one_instance.h"
#include "launch/link.h"
#include "platform/harden.h"
#include "sessions/session_list.h"

#include <cstdio>
#include <stdexcept>

namespace app {

namespace {

// What a copy that gives way asks of the copy already running.
instance::PriorRequest RequestOf(const CommandLine& commandLine) {
    if (commandLine.open)
        return {instance::PriorRequest::Kind::Open, *commandLine.open, {}};
    if (commandLine.link)
        return {instance::PriorRequest::Kind::Link, {}, *commandLine.link};
    if (commandLine.show)
        return {instance::PriorRequest::Kind::Show, {}, {}};
    return {};
}

bool Write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

int ListSessions(Console& console, bool recentFirst) {
    const auto entries = LoadSessionEntries();
    if (!entries) {
        console.Err("quorvel: the saved sessions cannot be read\n");
        return 1;
    }
    const std::vector<std::string> recent =
        recentFirst ? UsageStore(UsageFilePath(SettingsFilePath())).RecentNames()
                    : std::vector<std::string>();
    return console.Out(ListingText(*entries, recent)) ? 0 : 1;
}

// Start-up, what the command line asked for, and the event loop, until the program is
// closed; the exit code.
int RunFirstCopy(MainWindow& window, Face& face, ProgramFace& programFace,
                 const CommandLine& commandLine, const std::vector<std::string>& arguments,
                 Console& console) {
    window.FormCreate(arguments);
    int result = 0;
    if (!window.EndRequested()) {
        // With no tray to hold the icon the window is the only way in.
        if (window.ShowOnStart() || !face.TrayAvailable())
            face.ShowWindow();
        if (commandLine.show)
            window.ShowMainWindow();
        if (commandLine.open) {
            if (IsListedSession(*commandLine.open))
                face.RunOnUiThread(
                    [&window, name = *commandLine.open] { window.OpenSession(name); });
            else
                console.Err("quorvel: " + NoSessionNamed(*commandLine.open) + '\n');
        }
        if (commandLine.link)
            face.RunOnUiThread([&window, link = *commandLine.link] { window.OpenLink(link); });
        result = programFace.RunEventLoop();
    }
    // A window still visible is hidden as it goes, which saves its geometry.
    face.HideWindow();
    return result;
}

int Run(const CommandLine& commandLine, const std::vector<std::string>& arguments, Console& console,
        HandOver& handOver, const FaceMaker& makeFace) {
    RunningCopy copy(handOver, RequestOf(commandLine));
    // The face outlives the guard, whose going stops the answering it carries.
    std::unique_ptr<ProgramFace> programFace;
    int result = 0;
    {
        // The guard is placed on the main window and looks for a running copy before
        // anything of the window system is touched.
        TComponentOwner components("frm_Main");
        auto* OneInstance = new TOneInstance(components, copy, copy);
        OneInstance->setRaisePriorInstance(true);
        OneInstance->Loaded();
        // A copy that gives way makes no window (it needs no display and writes no
        // settings) unless a box must say why the guard failed.
        if (!copy.GivesWay() || !copy.UnshownBoxes().empty()) {
            try {
                programFace = makeFace();
            } catch (const std::runtime_error& error) {
                console.Err("quorvel: " + std::string(error.what()) + '\n');
                result = 1;
            }
        }
        if (programFace) {
            MainWindow& window = programFace->Window();
            Face& face = programFace->Windows();
            copy.Attach(*programFace);
            if (!copy.GivesWay())
                result = RunFirstCopy(window, face, *programFace, commandLine, arguments, console);
        }
    }
    for (const RunningCopy::Unshown& box : copy.UnshownBoxes())
        console.Err("quorvel: " + DefaultErrorText(box.text) + '\n');
    if (!copy.Failure().empty()) {
        console.Err("quorvel: " + copy.Failure() + '\n');
        return 1;
    }
    return result;
}

} // namespace

bool StandardConsole::Out(std::string_view text) {
    return Write(stdout, text);
}

bool StandardConsole::Err(std::string_view text) {
    return Write(stderr, text);
}

int RunProgram(const std::vector<std::string>& arguments, const std::string& program,
               Console& console, HandOver& handOver, const FaceMaker& makeFace) {
    platform::HardenProcess();
    const auto parsed = ParseCommandLine(arguments);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        console.Err("quorvel: " + *error + "\nTry 'quorvel --help' for more.\n");
        return 2;
    }
    CommandLine commandLine = std::get<CommandLine>(parsed);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        return console.Out(Usage(program)) ? 0 : 1;
    case CommandLine::Action::Version:
        return console.Out("Quorvel " QUORVEL_VERSION "\n") ? 0 : 1;
    case CommandLine::Action::List:
        return ListSessions(console, commandLine.recent);
    case CommandLine::Action::Run:
        break;
    }
    if (commandLine.open)
        commandLine.open = SessionNameToOpen(*commandLine.open, IsListedSession);
    // A link that cannot be opened is refused before any window is made.
    if (commandLine.link) {
        const auto link = ParseLink(*commandLine.link);
        if (const auto* refusal = std::get_if<Refusal>(&link)) {
            console.Err("quorvel: " + refusal->reason + '\n');
            return 2;
        }
        if (std::get<LinkArguments>(link).passwordLeftOut)
            console.Err(std::string("quorvel: ") + kLinkPasswordNotice + '\n');
    }
    return Run(commandLine, arguments, console, handOver, makeFace);
}

} // namespace app
