// The Windows form of the command, started for real with WinExec: the recording
// stand-in writes down the command line it got and the arguments the C runtime
// splits it into, so every piece must arrive whole.

#include "launch/putty_command.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    {"protocol word with a blank", "tel net/127.0.0.1", "", "", true, "ssh",
     "arg:-tel net\narg:127.0.0.1\n"},
    {"bare", "", "", "", false, "ssh", ""},
};

TEST(StartPutty, TheWindowsCommandLineArrivesWhole) {
    for (const auto& c : kStartCases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        const std::string recordFile = home.root() + "/record";
        _putenv_s("QUORVEL_RECORD", recordFile.c_str());
        const auto command = BuildPuttyCommand(kPuttyRecorder, c.target, c.user, c.password,
                                               c.hostMode, c.defaultProtocol);
        ASSERT_TRUE(platform::StartProcess(command));
        EXPECT_EQ(WaitForRecord(recordFile),
                  "run\ncmdline:" + command.commandLine + "\n" + c.arguments + "end\n");
    }
}

} // namespace
