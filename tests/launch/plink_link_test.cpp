// Debian's plink, started with the command a link becomes, reaches a listener of the
// test's own on 127.0.0.1: PuTTY takes the options in the order we give them, a user
// for every protocol, and the host without its brackets.

#include "launch/link.h"
#include "launch/putty_command.h"
#include "platform/process.h"

#include "support/plink.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using testing_support::LoopbackListener;
using testing_support::TestHome;

namespace {

// "{port}" stands for the listener's port.
const char* const kLinks[] = {
    "raw://127.0.0.1:{port}",
    "TELNET://alice@127.0.0.1:{port}/ignored?x#y",
    "ssh://bob:secret@[127.0.0.1]:{port}",
};

TEST(PlinkLink, PlinkConnectsWhereTheLinkPoints) {
    for (const std::string pattern : kLinks) {
        SCOPED_TRACE(pattern);
        TestHome home;
        LoopbackListener listener;
        ASSERT_NE(listener.port(), 0);
        const auto parsed = ParseLink(
            std::regex_replace(pattern, std::regex("\\{port\\}"), std::to_string(listener.port())));
        const auto* link = std::get_if<LinkArguments>(&parsed);
        ASSERT_NE(link, nullptr) << std::get<Refusal>(parsed).reason;
        std::vector<std::string> arguments = {"-batch"};
        arguments.insert(arguments.end(), link->arguments.begin(), link->arguments.end());
        ASSERT_TRUE(platform::StartProcess(BuildPuttyCommand("/usr/bin/plink", arguments)));
        // The connection is closed at once, which ends plink.
        EXPECT_TRUE(listener.Accept(20000)) << "plink did not connect";
    }
}

} // namespace
