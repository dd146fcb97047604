#include "app/program.h"

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/running_copy.h"
#include "app/version.h"
#include "instance/one_instance.h"
#include "platform/harden.h"
#include "sessions/session_list.h"

#include <cstdio>
#include <stdexcept>

namespace app {

namespace {

// What a copy that gives way asks of the copy already running.
instance::PriorRequest RequestOf(const CommandLine& commandLine) {
    if (commandLine.open)
        return {instance::PriorRequest::Kind::Open, *commandLine.open};
    if (commandLine.show)
        return {instance::PriorRequest::Kind::Show, {}};
    return {};
}

bool Write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

// The names are bytes, written as they are.
int ListSessions(Console& console) {
    const auto entries = LoadSessionEntries();
    if (!entries) {
        console.Err("quorvel: the saved sessions cannot be read\n");
        return 1;
    }
    std::string lines;
    for (const SessionEntry& entry : *entries)
        lines += entry.displayName + '\n';
    return console.Out(lines) ? 0 : 1;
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
    const auto& commandLine = std::get<CommandLine>(parsed);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        return console.Out(Usage(program)) ? 0 : 1;
    case CommandLine::Action::Version:
        return console.Out("Quorvel " QUORVEL_VERSION "\n") ? 0 : 1;
    case CommandLine::Action::List:
        return ListSessions(console);
    case CommandLine::Action::Run:
        break;
    }
    return Run(commandLine, arguments, console, handOver, makeFace);
}

} // namespace app
