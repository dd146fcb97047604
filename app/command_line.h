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
    // --open NAME: that saved session opens once the program runs.
    std::optional<std::string> open;
};

// Reads the arguments after the program's name. Words that are no options (such as
// "beep", which the main window reads itself) are left alone, as they always were;
// an option the program does not know, a second --open or an --open without its
// NAME is an error, whose text is returned instead.
std::variant<CommandLine, std::string> ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, naming the program as it was started.
std::string Usage(const std::string& program);

} // namespace app
