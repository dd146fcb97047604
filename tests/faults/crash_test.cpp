// A writer killed with SIGKILL at random moments while it rewrites the settings file
// and a session file over and over: every kill leaves the old version or the new one,
// whole, and nothing that passes for the file but the file itself.

#include "platform/profile.h"
#include "platform/registry.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

constexpr int kRounds = 200;
// Big enough that a write takes a while, so that kills land inside one.
constexpr std::size_t kValueSize = 64 * 1024;

// The names in `dir` other than our own temporary files.
std::set<std::string> OtherNames(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(".~quorvel-"))
            names.insert(name);
    }
    return names;
}

// Starts a child that calls write(1), write(0), write(1) ... until it is killed, and
// kills it after a random number of finished writes (the child tells of each through a
// pipe) and a random moment more, so that kills land before, between and inside
// writes; calls check() after each kill, `kRounds` times.
void KillWhileWriting(const std::function<void(int)>& write, const std::function<void()>& check) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> finishedWrites(0, 2);
    std::uniform_int_distribution<int> delayUs(0, 2000);
    for (int round = 0; round < kRounds; ++round) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(done[0]);
            try {
                for (int version = 1;; version ^= 1) {
                    write(version);
                    if (::write(done[1], "w", 1) != 1)
                        _exit(3);
                }
            } catch (...) {
            }
            _exit(2);
        }
        close(done[1]);
        char byte;
        for (int wait = finishedWrites(random); wait > 0 && read(done[0], &byte, 1) == 1; --wait) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        close(done[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself in round " << round;
        check();
        if (::testing::Test::HasFailure())
            FAIL() << "after the kill in round " << round;
    }
}

// A kill is about the rename, not the disk: what fsync adds counts only when the
// machine stops. So the files live in memory where there is a tmpfs to hand, which
// spares the test two disk flushes per write.
std::string FastBase() {
    return std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                                      : "";
}

std::string Filled(char c) {
    return std::string(kValueSize, c);
}

TEST(KilledWriter, SettingsFileIsTheOldOrTheNewVersion) {
    TestHome home(FastBase());
    const std::string dir = home.root() + "/app";
    const std::string path = dir + "/Quorvel.ini";
    const auto version = [](int v) {
        return "[PROGRAM]\nPUTTY=/usr/bin/putty\n[LOCATION]\nWidth=" + Filled(char('a' + v)) +
               "\nHeight=300\n";
    };
    WriteFile(path, version(0));
    KillWhileWriting(
        [&](int v) {
            platform::ProfileFile(path).WriteString("LOCATION", "Width", Filled(char('a' + v)));
        },
        [&] {
            const std::string content = ReadFile(path);
            ASSERT_TRUE(content == version(0) || content == version(1))
                << "a file of " << content.size() << " bytes";
            EXPECT_EQ(OtherNames(dir), std::set<std::string>{"Quorvel.ini"});
        });
}

TEST(KilledWriter, SessionFileIsTheOldOrTheNewVersion) {
    TestHome home(FastBase());
    const std::string path = home.sessionsDir() + "/web";
    const auto version = [](int v) {
        return "HostName=" + Filled(char('a' + v)) + "\nUserName=root\n";
    };
    WriteFile(path, version(0));
    KillWhileWriting(
        [&](int v) {
            platform::Registry registry;
            if (!registry.OpenKey("\\Software\\SimonTatham\\PuTTY\\Sessions\\web", false))
                _exit(3);
            registry.WriteString("HostName", Filled(char('a' + v)));
        },
        [&] {
            const std::string content = ReadFile(path);
            ASSERT_TRUE(content == version(0) || content == version(1))
                << "a file of " << content.size() << " bytes";
            EXPECT_EQ(OtherNames(home.sessionsDir()), std::set<std::string>{"web"});
            // A temporary file left by the kill is no session.
            platform::Registry registry;
            ASSERT_TRUE(registry.OpenKey("\\Software\\SimonTatham\\PuTTY\\Sessions", false));
            EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"web"});
        });
}

} // namespace
