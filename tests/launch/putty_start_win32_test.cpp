// The Windows form of the command, started for real with WinExec: the recording
// stand-in writes down the command line it got and the arguments the C runtime
// splits it into, so every piece must arrive whole.

#include "launch/putty_command.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testing_support::kPuttyRecorder;
using testing_support::TestHome;
using testing_support::WaitForRecord;

namespace {

struct StartCase {
    const char* what;
    std::string target, user, password;
    bool hostMode;
    std::string defaultProtocol;
    std::string arguments; // the record's "arg:" lines
};

const StartCase kStartCases[] = {
    {"session with user and password", "Bob's box", "ro ot", "pa ss\"w\\ord\\", false, "ssh",
     "arg:-load\narg:Bob's box\narg:-l\narg:ro ot\narg:-pw\narg:pa ss\"w\\ord\\\n"},
    {"address with protocol and port", "telnet://127.0.0.1:2323", "", "", true, "ssh",
     "arg:-telnet\narg:-P\narg:2323\narg:127.0.0.1\n"},
    {"address with no protocol chosen", "127.0.0.1", "", "", true, "", "arg:127.0.0.1\n"},
    {"protocol in capitals and an IPv6 address with a port", "SSH://[fe80::1]:2222", "", "", true,
     "telnet", "arg:-ssh\narg:-P\narg:2222\narg:fe80::1\n"},
    {"port with a blank and a quote", "raw/127.0.0.1:2\"2 3", "", "", true, "ssh",
     "arg:-raw\narg:-P\narg:2\"2 3\narg:127.0.0.1\n"},
    {"bare", "", "", "", false, "ssh", ""},
};

TEST(StartPutty, TheWindowsCommandLineArrivesWhole) {
    for (const auto& c : kStartCases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        const std::string recordFile = home.root() + "/record";
        _putenv_s("QUORVEL_RECORD", recordFile.c_str());
        const auto built = BuildPuttyCommand(kPuttyRecorder, c.target, c.user, c.password,
                                             c.hostMode, c.defaultProtocol, "");
        const auto* command = std::get_if<platform::ProcessCommand>(&built);
        ASSERT_NE(command, nullptr) << std::get<Refusal>(built).reason;
        ASSERT_TRUE(platform::StartProcess(*command));
        EXPECT_EQ(WaitForRecord(recordFile),
                  "run\ncmdline:" + command->commandLine + "\n" + c.arguments + "end\n");
    }
}

// WinExec would start what comes before the NUL, losing the rest.
TEST(StartPutty, ACommandLineWithANulByteIsNotStarted) {
    TestHome home;
    const std::string recordFile = home.root() + "/record";
    _putenv_s("QUORVEL_RECORD", recordFile.c_str());
    platform::ProcessCommand command;
    command.commandLine = "\"" + std::string(kPuttyRecorder) + "\" -load web -pw \"a";
    command.commandLine += '\0';
    command.commandLine += "b\"";
    EXPECT_FALSE(platform::StartProcess(command));
    command.commandLine.resize(command.commandLine.find('\0'));
    ASSERT_TRUE(platform::StartProcess(command)) << "the same line cut short would start";
    EXPECT_FALSE(WaitForRecord(recordFile).empty());
}

} // namespace
