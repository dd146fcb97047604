#include "support/windows_command_line.h"

namespace testing_support {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string ParseWindowsArgument(const std::string& text, std::size_t* consumed) {
    std::string out;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t backslashes = 0;
        while (i < text.size() && text[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i < text.size() && text[i] == '"') {
            out.append(backslashes / 2, '\\');
            if (backslashes % 2) {
                out += '"';
            } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                out += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
            continue;
        }
        out.append(backslashes, '\\');
        if (i == text.size())
            break;
        if (!quoted && IsBlank(text[i]))
            break;
        out += text[i++];
    }
    *consumed = i;
    return out;
}

std::vector<std::string> SplitWindowsCommandLine(const std::string& line) {
    std::vector<std::string> args;
    std::size_t at = 0;
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        const std::size_t end = close == std::string::npos ? line.size() : close;
        args.push_back(line.substr(1, end - 1));
        at = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        args.push_back(line.substr(0, at));
    }
    for (;;) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            break;
        std::size_t consumed = 0;
        args.push_back(ParseWindowsArgument(line.substr(at), &consumed));
        at += consumed;
    }
    return args;
}

} // namespace testing_support
