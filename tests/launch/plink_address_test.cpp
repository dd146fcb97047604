// Debian's plink, started with what a quick-connect address becomes, reaches a listener
// of the test's own on 127.0.0.1: PuTTY accepts the options and host we pass and
// connects to the port that was typed.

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

struct AddressCase {
    const char* what;
    // "{port}" stands for the listener's port.
    std::string address;
    std::string defaultProtocol;
};

const AddressCase kAddressCases[] = {
    {"no protocol chosen leaves PuTTY its own default", "127.0.0.1:{port}", ""},
    {"a protocol typed in capitals", "RAW://127.0.0.1:{port}", "ssh"},
    {"an address in brackets", "telnet/[127.0.0.1]:{port}", "ssh"},
};

TEST(PlinkAddress, PlinkConnectsToTheAddressAsTyped) {
    for (const auto& c : kAddressCases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        LoopbackListener listener;
        ASSERT_NE(listener.port(), 0);
        const std::string address = std::regex_replace(c.address, std::regex("\\{port\\}"),
                                                       std::to_string(listener.port()));
        const auto built =
            BuildPuttyCommand("/usr/bin/plink", address, "", "", true, c.defaultProtocol, "");
        const auto* command = std::get_if<platform::ProcessCommand>(&built);
        ASSERT_NE(command, nullptr) << std::get<Refusal>(built).reason;
        ASSERT_TRUE(platform::StartProcess(*command));
        // The connection is closed at once, which ends plink.
        EXPECT_TRUE(listener.Accept(20000)) << "plink did not connect";
    }
}

} // namespace
