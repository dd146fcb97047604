#include "launch/putty_command.h"

namespace {

// Every occurrence of `from` replaced by `to`, left to right, without overlap.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A piece that the Windows argument splitter would cut in two (a blank) or read
// differently (a quote) goes in quotes; any other piece stands as it is.
std::string WindowsPiece(const std::string& piece) {
    return piece.find_first_of(" \t\"") == std::string::npos ? piece : QuoteWindowsArgument(piece);
}

} // namespace

std::string SplitField(const std::string& separator, const std::string& text, int n) {
    if (separator.empty())
        return text;
    std::string rest = text;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = rest.find(separator);
        if (at != std::string::npos)
            rest.erase(0, at + separator.size());
    }
    const std::size_t at = rest.find(separator);
    return at == std::string::npos ? rest : rest.substr(0, at);
}

std::string Trim(const std::string& text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string QuoteWindowsArgument(const std::string& value) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : value) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(2 * backslashes + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

platform::ProcessCommand BuildPuttyCommand(const std::string& puttyPath, const std::string& target,
                                           const std::string& user, const std::string& password,
                                           bool hostMode, const std::string& defaultProtocol) {
    platform::ProcessCommand command;
    // The program's own name is read up to the next quote, backslashes and all.
    command.commandLine = "\"" + puttyPath + "\"";
    command.argv.push_back(puttyPath);

    const auto add = [&](const std::string& option, const std::string& windowsValue,
                         const std::string& posixValue) {
        command.commandLine += " " + option + " " + windowsValue;
        command.argv.push_back(option);
        command.argv.push_back(posixValue);
    };

    if (!hostMode) {
        if (!target.empty())
            add("-load", QuoteWindowsArgument(target), target);
        if (!user.empty())
            add("-l", QuoteWindowsArgument(user), user);
        if (!password.empty()) {
            // Windows keeps -pw; on POSIX the password goes through an inherited pipe.
            command.commandLine += " -pw " + QuoteWindowsArgument(password);
            command.argv.push_back("-pwfile");
            command.argv.push_back(platform::kSecretFileArgument);
            command.secret = password;
        }
        return command;
    }

    std::string host = ReplaceAll(target, "://", "/");
    std::string protocol;
    std::string port;
    if (host.find('/') != std::string::npos) {
        protocol = Trim(SplitField("/", host, 0));
        host = Trim(SplitField("/", host, 1));
    }
    if (host.find(':') != std::string::npos) {
        port = Trim(SplitField(":", host, 1));
        host = Trim(SplitField(":", host, 0));
    }
    if (protocol.empty())
        protocol = defaultProtocol;
    if (host.empty())
        return command; // PuTTY starts bare

    // With no protocol at all this is a lone "-", passed on as it stands.
    const std::string protocolOption = "-" + protocol;
    command.commandLine += " " + WindowsPiece(protocolOption);
    command.argv.push_back(protocolOption);
    if (!port.empty())
        add("-P", WindowsPiece(port), port);
    command.commandLine += " " + QuoteWindowsArgument(host);
    command.argv.push_back(host);
    return command;
}
