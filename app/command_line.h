#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// What the program was asked to do on its command line.
struct CommandLine {
    enum class Action {
        Run,     // start, or hand the request below to the copy already running
        Help,    // print the usage and end
        Version, // print the version and end
        List,    // print the saved sessions' names and end
    };
    Action action = Action::Run;
    // --show: the window comes up, in the copy already running if there is one.
    bool show = false;
    // --open NAME: that saved session opens once the program runs. NAME as given; see
    // SessionNameToOpen() for how it names a session.
    std::optional<std::string> open;
    // --recent, with --list: the sessions opened through the program come first.
    bool recent = false;
    // A link such as "ssh://alice@host:2222" (launch/link.h's IsLink), as given: PuTTY
    // starts for it once the program runs, in the copy already running if there is one.
    std::optional<std::string> link;
};

// Reads the arguments after the program's name. A word that has the form of a link is
// the link; other words that are no options (such as "beep", which the main window
// reads itself) are left alone, as they always were. An option the program does not
// know, a second --open or link, --open with a link, an --open without its NAME and
// --recent without --list are errors, whose text is returned instead.
std::variant<CommandLine, std::string> ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, naming the program as it was started.
std::string Usage(const std::string& program);

} // namespace app
