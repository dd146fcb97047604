// The command that starts PuTTY, from any address, user, password and program path:
// the Windows command line splits back by the Windows rules into exactly the argument
// list the POSIX side passes (with -pw in place of the pipe), and SplitField's fields
// put together give the text back.

#include "fuzz/fuzz_support.h"
#include "launch/putty_command.h"
#include "support/windows_command_line.h"

#include <algorithm>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool hostMode = in.ConsumeBool();
    const char* const protocols[] = {"ssh", "telnet", "raw", "rlogin", ""};
    const std::string defaultProtocol = in.PickValueInArray(protocols);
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

    const auto command =
        BuildPuttyCommand(puttyPath, target, user, password, hostMode, defaultProtocol);
    FUZZ_CHECK(!command.argv.empty() && command.argv.front() == puttyPath);

    // What Windows must see: the POSIX list with the password given by -pw.
    std::vector<std::string> windowsArgs;
    int secretArguments = 0;
    for (std::size_t i = 0; i < command.argv.size(); ++i) {
        if (command.argv[i] == "-pwfile" && i + 1 < command.argv.size() &&
            command.argv[i + 1] == platform::kSecretFileArgument) {
            windowsArgs.push_back("-pw");
            windowsArgs.push_back(command.secret);
            ++secretArguments;
            ++i;
        } else {
            windowsArgs.push_back(command.argv[i]);
        }
    }
    FUZZ_CHECK(testing_support::SplitWindowsCommandLine(command.commandLine) == windowsArgs);

    // The password travels only through the pipe, and only when there is one to send.
    const bool sendsPassword = !hostMode && !password.empty();
    FUZZ_CHECK(secretArguments == (sendsPassword ? 1 : 0));
    FUZZ_CHECK(command.secret == (sendsPassword ? password : std::string()));
    return 0;
}
