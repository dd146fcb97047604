// The command that starts PuTTY, from any address, user, password and program path:
// an address is refused or gives PuTTY a protocol it has, at most one port and a host
// it cannot take for an option; a session gets back exactly its session, user and
// password, the password only where its protocol is SSH. Windows quoting splits back into the
// values quoted, and SplitField's fields put together give the text back.

#include "fuzz/fuzz_support.h"
#include "launch/password_problem.h"
#include "launch/putty_command.h"
#include "launch/quick_connect_address.h"
#include "support/windows_command_line.h"

#include <algorithm>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <string>
#include <vector>

namespace {

void CheckSplitField(char separator, const std::string& text) {
    const std::string sep(1, separator);
    const auto count = static_cast<int>(std::count(text.begin(), text.end(), separator));
    std::string joined = SplitField(sep, text, 0);
    for (int n = 1; n <= count; ++n)
        joined += sep + SplitField(sep, text, n);
    FUZZ_CHECK(joined == text);
    // Past the last separator, the last field again.
    FUZZ_CHECK(SplitField(sep, text, count + 1) == SplitField(sep, text, count));
}

void CheckAddressArguments(const std::vector<std::string>& args) {
    const std::set<std::string> protocolOptions = {"-ssh",    "-telnet", "-rlogin",        "-raw",
                                                   "-serial", "-supdup", "-ssh-connection"};
    std::size_t at = 1;
    if (at < args.size() && protocolOptions.count(args[at]))
        ++at;
    if (at + 1 < args.size() && args[at] == "-P") {
        FUZZ_CHECK(!args[at + 1].empty());
        at += 2;
    }
    if (args.size() == 1)
        return; // bare
    FUZZ_CHECK(at + 1 == args.size());
    FUZZ_CHECK(!args[at].empty() && args[at].front() != '-');
}

void CheckSessionArguments(const std::vector<std::string>& args, const std::string& target,
                           const std::string& user, const std::string& password) {
    std::vector<std::string> expected{args.front()};
    if (!target.empty())
        expected.insert(expected.end(), {"-load", target});
    if (!user.empty())
        expected.insert(expected.end(), {"-l", user});
    if (!password.empty())
        expected.insert(expected.end(), {"-pwfile", platform::kSecretFileArgument});
    FUZZ_CHECK(args == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool hostMode = in.ConsumeBool();
    const char* const protocols[] = {"ssh", "telnet", "raw", "rlogin", ""};
    const std::string defaultProtocol = in.PickValueInArray(protocols);
    // A session's stored protocol; PuTTY takes a password for the first three only (an
    // unknown name is its default, SSH).
    const char* const sessionProtocols[] = {"", "ssh", "SSH", "telnet", "raw", "ssh-connection"};
    const std::size_t sessionProtocolIndex = in.ConsumeIntegralInRange<std::size_t>(0, 5);
    const std::string sessionProtocol = sessionProtocols[sessionProtocolIndex];
    const bool takesPassword = sessionProtocolIndex < 3;
    // A Windows path cannot hold a quote, which would end the program name.
    std::string puttyPath = in.ConsumeRandomLengthString(64);
    puttyPath.erase(std::remove(puttyPath.begin(), puttyPath.end(), '"'), puttyPath.end());
    const std::string user = in.ConsumeRandomLengthString(64);
    const std::string password = in.ConsumeRandomLengthString(64);
    const std::string target = in.ConsumeRemainingBytesAsString();

    CheckSplitField('/', target);
    CheckSplitField(':', target);
    const std::string trimmed = Trim(target);
    FUZZ_CHECK(target.find(trimmed) != std::string::npos);
    FUZZ_CHECK(trimmed.empty() || (static_cast<unsigned char>(trimmed.front()) > 0x20 &&
                                   static_cast<unsigned char>(trimmed.back()) > 0x20));

    const std::string quotedLine = "\"" + puttyPath + "\" " + QuoteWindowsArgument(user) + " " +
                                   QuoteWindowsArgument(password);
    FUZZ_CHECK(testing_support::SplitWindowsCommandLine(quotedLine) ==
               (std::vector<std::string>{puttyPath, user, password}));

    const auto built = BuildPuttyCommand(puttyPath, target, user, password, hostMode,
                                         defaultProtocol, sessionProtocol);
    const auto* refusal = std::get_if<Refusal>(&built);
    if (hostMode) {
        const auto parsed = ParseQuickConnectAddress(target, defaultProtocol);
        const auto* parseRefusal = std::get_if<Refusal>(&parsed);
        FUZZ_CHECK((refusal == nullptr) == (parseRefusal == nullptr));
        if (refusal) {
            FUZZ_CHECK(refusal->reason == parseRefusal->reason && !refusal->reason.empty());
            return 0;
        }
    } else {
        const auto problem = takesPassword ? PasswordProblem(password) : std::nullopt;
        FUZZ_CHECK(problem.has_value() == (refusal != nullptr));
        if (refusal) {
            FUZZ_CHECK(refusal->reason == *problem);
            return 0;
        }
    }

    // This build starts the POSIX form: nothing goes on a command line.
    const auto& command = std::get<platform::ProcessCommand>(built);
    FUZZ_CHECK(command.commandLine.empty());
    FUZZ_CHECK(!command.argv.empty() && command.argv.front() == puttyPath);
    if (hostMode) {
        CheckAddressArguments(command.argv);
        FUZZ_CHECK(command.secret.empty());
    } else {
        const std::string passed = takesPassword ? password : "";
        CheckSessionArguments(command.argv, target, user, passed);
        FUZZ_CHECK(command.secret == passed);
    }
    return 0;
}
