#include "app/command_line.h"

#include "launch/link.h"

namespace app {

std::variant<CommandLine, std::string> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool help = false;
    bool version = false;
    bool list = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--list") {
            list = true;
        } else if (argument == "--show") {
            result.show = true;
        } else if (argument == "--open") {
            if (result.open)
                return std::string("--open may be given only once");
            if (i + 1 == arguments.size())
                return std::string("--open needs the name of a saved session");
            result.open = arguments[++i];
        } else if (argument == "--recent") {
            result.recent = true;
        } else if (argument.starts_with("-") && argument.size() > 1) {
            return "unknown option " + argument;
        } else if (IsLink(argument)) {
            if (result.link)
                return std::string("only one link may be given");
            result.link = argument;
        }
    }
    if (result.open && result.link)
        return std::string("--open and a link cannot be given together");
    if (result.recent && !list)
        return std::string("--recent goes with --list");
    if (help)
        result.action = CommandLine::Action::Help;
    else if (version)
        result.action = CommandLine::Action::Version;
    else if (list)
        result.action = CommandLine::Action::List;
    return result;
}

std::string Usage(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]... [LINK] [beep]\n"
           "Lists PuTTY's saved sessions in the tray and opens them in PuTTY.\n"
           "A copy started while another runs hands its request to that copy and ends.\n"
           "\n"
           "  --show        show the window, the running copy's if there is one\n"
           "  --open NAME   open the saved session NAME as a double-click on it does\n"
           "  --list        print the saved sessions' names, one a line, and end;\n"
           "                control characters and % are written %XX, as --open reads them\n"
           "  --recent      with --list: the sessions opened most recently first\n"
           "  --version     print the version and end\n"
           "  -h, --help    print this help and end\n"
           "  beep          show this copy's window as it starts\n"
           "  LINK          start PuTTY for a link such as ssh://alice@host:2222\n"
           "                (also telnet, rlogin, raw, supdup; a password in it is dropped)\n";
}

} // namespace app
