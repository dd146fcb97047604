// The POSIX form of the command, started for real: the recording stand-in for putty
// writes down the arguments it got and the line it read through -pwfile.

#include "launch/putty_command.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

using testing_support::kPuttyRecorder;
using testing_support::TestHome;
using testing_support::WaitForRecord;

namespace {

const std::string kLongestPassword(platform::kMaxSecretLength, 'p');

struct StartCase {
    const char* what;
    std::string target, user, password;
    bool hostMode;
    std::string defaultProtocol;
    // The record with "<fd>" standing for the pipe's path.
    std::string record;
};

const StartCase kStartCases[] = {
    {"session with user and password", "my server", "root", "pa ss\"w\\ord", false, "ssh",
     "run\narg:-load\narg:my server\narg:-l\narg:root\narg:-pwfile\narg:<fd>\n"
     "pwfile:pa ss\"w\\ord\nend\n"},
    {"the longest password that can be sent arrives whole", "web", "", kLongestPassword, false,
     "ssh",
     "run\narg:-load\narg:web\narg:-pwfile\narg:<fd>\npwfile:" + kLongestPassword + "\nend\n"},
    {"address with protocol and port", "telnet://127.0.0.1:2323", "", "", true, "ssh",
     "run\narg:-telnet\narg:-P\narg:2323\narg:127.0.0.1\nend\n"},
    {"address with no protocol chosen", "127.0.0.1", "", "", true, "", "run\narg:127.0.0.1\nend\n"},
    {"protocol in capitals and an IPv6 address with a port", "SSH://[fe80::1]:2222", "", "", true,
     "telnet", "run\narg:-ssh\narg:-P\narg:2222\narg:fe80::1\nend\n"},
    {"port with a blank", "raw/127.0.0.1:2 3", "", "", true, "ssh",
     "run\narg:-raw\narg:-P\narg:2 3\narg:127.0.0.1\nend\n"},
    {"bare", "", "", "", false, "ssh", "run\nend\n"},
};

TEST(StartPutty, ThePosixCommandArrivesWhole) {
    for (const auto& c : kStartCases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        const std::string recordFile = home.root() + "/record";
        setenv("QUORVEL_RECORD", recordFile.c_str(), 1);
        const auto built = BuildPuttyCommand(kPuttyRecorder, c.target, c.user, c.password,
                                             c.hostMode, c.defaultProtocol, "");
        const auto* command = std::get_if<platform::ProcessCommand>(&built);
        ASSERT_NE(command, nullptr) << std::get<Refusal>(built).reason;
        ASSERT_TRUE(platform::StartProcess(*command));
        const std::string record =
            std::regex_replace(WaitForRecord(recordFile), std::regex("/dev/fd/[0-9]+"), "<fd>");
        EXPECT_EQ(record, c.record);
        unsetenv("QUORVEL_RECORD");
    }
}

} // namespace
