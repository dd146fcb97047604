#include "launch/putty_command.h"

#include "launch/password_problem.h"
#include "launch/quick_connect_address.h"
#include "launch/session_protocol.h"
#include "platform/secure_wipe.h"

#include <vector>

namespace {

// One argument after the program's path. On Windows a value is always quoted; an
// option word or a port only when the argument splitter would otherwise cut it in
// two (a blank), read it differently (a quote) or drop it (empty).
struct Argument {
    std::string text;
    bool alwaysQuoted;
};

std::string WindowsPiece(const Argument& argument) {
    return argument.alwaysQuoted || argument.text.empty() ||
                   argument.text.find_first_of(" \t\"") != std::string::npos
               ? QuoteWindowsArgument(argument.text)
               : argument.text;
}

// Quoting at most doubles a value and adds its two quotes; reserving that much keeps
// the password in one buffer, which is wiped, instead of leaving the pieces of each
// reallocation behind.
std::size_t QuotedBound(const std::string& value) {
    return 2 * value.size() + 2;
}

// Each build compiles both forms and emits only its own (NativeCommand).
[[maybe_unused]] platform::ProcessCommand WindowsCommand(const std::string& puttyPath,
                                                         const std::vector<Argument>& arguments,
                                                         const std::string& password) {
    std::size_t bound = puttyPath.size() + 2;
    for (const Argument& argument : arguments)
        bound += 1 + QuotedBound(argument.text);
    if (!password.empty())
        bound += 5 + QuotedBound(password);

    platform::ProcessCommand command;
    command.commandLine.reserve(bound);
    // The program's own name is read up to the next quote, backslashes and all.
    command.commandLine += "\"" + puttyPath + "\"";
    for (const Argument& argument : arguments)
        command.commandLine += " " + WindowsPiece(argument);
    if (!password.empty()) {
        std::string quoted = QuoteWindowsArgument(password);
        command.commandLine += " -pw ";
        command.commandLine += quoted;
        platform::SecureWipe(quoted);
    }
    return command;
}

[[maybe_unused]] platform::ProcessCommand PosixCommand(const std::string& puttyPath,
                                                       const std::vector<Argument>& arguments,
                                                       const std::string& password) {
    platform::ProcessCommand command;
    command.argv.push_back(puttyPath);
    for (const Argument& argument : arguments)
        command.argv.push_back(argument.text);
    if (!password.empty()) {
        command.argv.push_back("-pwfile");
        command.argv.push_back(platform::kSecretFileArgument);
        command.secret = password;
    }
    return command;
}

platform::ProcessCommand NativeCommand(const std::string& puttyPath,
                                       const std::vector<Argument>& arguments,
                                       const std::string& password = {}) {
    if constexpr (platform::kUsesCommandLine)
        return WindowsCommand(puttyPath, arguments, password);
    else
        return PosixCommand(puttyPath, arguments, password);
}

} // namespace

std::string QuoteWindowsArgument(const std::string& value) {
    std::string out;
    out.reserve(QuotedBound(value));
    out += '"';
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

PuttyCommand BuildPuttyCommand(const std::string& puttyPath, const std::string& target,
                               const std::string& user, const std::string& password, bool hostMode,
                               const std::string& defaultProtocol,
                               const std::string& sessionProtocol) {
    std::vector<Argument> arguments;
    if (!hostMode) {
        const bool passed = PuttyTakesPassword(sessionProtocol);
        if (const auto problem = passed ? PasswordProblem(password) : std::nullopt)
            return Refusal{*problem};
        if (!target.empty())
            arguments.insert(arguments.end(), {{"-load", false}, {target, true}});
        if (!user.empty())
            arguments.insert(arguments.end(), {{"-l", false}, {user, true}});
        return passed ? NativeCommand(puttyPath, arguments, password)
                      : NativeCommand(puttyPath, arguments);
    }

    const auto parsed = ParseQuickConnectAddress(target, defaultProtocol);
    if (const auto* refusal = std::get_if<Refusal>(&parsed))
        return *refusal;
    const auto& address = std::get<QuickConnectAddress>(parsed);
    if (!address.host.empty()) {
        if (!address.protocol.empty())
            arguments.push_back({"-" + address.protocol, false});
        if (!address.port.empty())
            arguments.insert(arguments.end(), {{"-P", false}, {address.port, false}});
        arguments.push_back({address.host, true});
    }
    return NativeCommand(puttyPath, arguments);
}

platform::ProcessCommand BuildPuttyCommand(const std::string& puttyPath,
                                           const std::vector<std::string>& arguments) {
    std::vector<Argument> pieces;
    pieces.reserve(arguments.size());
    for (const std::string& argument : arguments)
        pieces.push_back({argument, false});
    return NativeCommand(puttyPath, pieces);
}
