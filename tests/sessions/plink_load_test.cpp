// PuTTY itself loads a session that the store copied: Debian's plink opens the copy
// and connects to a listener of the test's own on 127.0.0.1. Only ever 127.0.0.1: the
// original session points at a host that is never contacted, and plink is never run
// on it.

#include "sessions/session_store.h"

#include "platform/registry.h"
#include "support/plink.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::LoopbackListener;
using testing_support::Plink;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

TEST(PlinkLoadsACopiedSession, ConnectsToTheCopysHost) {
    TestHome home;
    LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);

    // Saved the way PuTTY for Unix saves it, under its own file name; 10.0.0.99 is
    // never contacted.
    const std::string original = "Present=1\nHostName=10.0.0.99\nLogType=0\nProtocol=raw\n"
                                 "PortNumber=9\nCloseOnExit=1\nWarnOnClose=1\nTermWidth=80\n";
    WriteFile(home.sessionsDir() + "/Bob%27s%20box", original);

    const std::string copy = "Bob's copy+1";
    ASSERT_EQ(MoveSession("Bob's box", copy, false), MoveResult::Moved);
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.OpenKey(SessionKeyPath(copy), false));
        registry.WriteString("HostName", "127.0.0.1");
        registry.WriteString("PortNumber", std::to_string(listener.port()));
    }
    const std::string copyFile = home.sessionsDir() + "/Bob%27s%20copy+1";
    const std::string copied = ReadFile(copyFile);
    ASSERT_EQ(copied.find("HostName="), copied.find("HostName=127.0.0.1\n")) << copied;
    ASSERT_EQ(copied.find("PortNumber="),
              copied.find("PortNumber=" + std::to_string(listener.port()) + "\n"))
        << copied;
    ASSERT_EQ(copied.find("10.0.0.99"), std::string::npos) << copied;
    ASSERT_EQ(ReadFile(home.sessionsDir() + "/Bob%27s%20box"), original);

    Plink plink({"plink", "-load", copy, "-batch"});
    ASSERT_TRUE(plink.started());
    EXPECT_TRUE(listener.Accept(15000))
        << "plink -load did not connect to 127.0.0.1:" << listener.port();
}

} // namespace
