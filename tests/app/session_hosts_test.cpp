// The host reader: the hosts of every entry in order, and a read that hangs holds up
// nobody but the reader's own thread.

#include "app/session_hosts.h"
#include "core_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(HostReader, ReadsTheStoredHostOfEachEntryInOrder) {
    CoreFixture core;
    core.AddSession("web", {{"HostName", "10.0.0.1"}});
    core.AddSession("bare", {});
    std::promise<std::vector<std::string>> read;
    app::HostReader reader({{"web"}, {"gone"}, {"bare"}},
                           [&](std::vector<std::string> hosts) { read.set_value(hosts); });
    auto hosts = read.get_future();
    ASSERT_EQ(hosts.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(hosts.get(), (std::vector<std::string>{"10.0.0.1", "", ""}));
}

// Ends the test's wait once the reader's thread has let go of what it was given.
struct Ended {
    std::promise<void> ended;
    ~Ended() { ended.set_value(); }
};

TEST(HostReader, GoesAtOnceWhileAReadHangsAndReportsNothingAfter) {
    std::promise<void> reading;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto ended = std::make_shared<Ended>();
    std::future<void> threadEnded = ended->ended.get_future();
    std::atomic<int> reads{0};
    std::atomic<bool> reported{false};

    auto reader = std::make_unique<app::HostReader>(
        std::vector<app::SessionEntry>{{"hangs"}, {"next"}},
        [&](std::vector<std::string>) { reported = true; },
        [&, ended = std::move(ended)](const std::string&) {
            if (reads++ == 0) {
                reading.set_value();
                released.wait_for(60s);
            }
            return std::string("host");
        });
    ASSERT_EQ(reading.get_future().wait_for(10s), std::future_status::ready);

    auto gone = std::async(std::launch::async, [&] { reader.reset(); });
    EXPECT_EQ(gone.wait_for(10s), std::future_status::ready)
        << "the reader waited for a read that hangs";
    release.set_value();
    gone.wait();
    ASSERT_EQ(threadEnded.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(reads, 1) << "the thread read on after the reader had gone";
    EXPECT_FALSE(reported);
}

} // namespace
