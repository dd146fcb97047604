// Where the copies of the program meet: one directory per user whatever the environment
// holds, made private when it is the user's own, and a socket there reachable however
// deep the user's home lies.

#include "other_process.h"
#include "platform/error.h"
#include "platform/mutex.h"
#include "platform/socket_path.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform_tests::kNobody;
using testing_support::TestHome;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets XDG_RUNTIME_DIR as a copy started one way or another finds it: a private one, a
// shared one, an empty one or none.
void SetRuntime(const char* kind, const std::string& root) {
    const std::string dir = root + "/run-" + kind;
    if (std::string(kind) == "unset") {
        unsetenv("XDG_RUNTIME_DIR");
        return;
    }
    if (std::string(kind) == "empty") {
        setenv("XDG_RUNTIME_DIR", "", 1);
        return;
    }
    mkdir(dir.c_str(), 0700);
    if (std::string(kind) == "shared")
        chmod(dir.c_str(), 01777);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

TEST(InstanceDirectory, IsTheUsersCacheDirectoryWhateverTheRuntimeDirectory) {
    for (const bool cacheHomeSet : {false, true}) {
        for (const char* runtime : {"private", "shared", "empty", "unset"}) {
            SCOPED_TRACE(std::string(runtime) + (cacheHomeSet ? ", XDG_CACHE_HOME set" : ""));
            TestHome home;
            SetRuntime(runtime, home.root());
            if (cacheHomeSet)
                setenv("XDG_CACHE_HOME", (home.root() + "/cache").c_str(), 1);
            else
                unsetenv("XDG_CACHE_HOME");
            const std::string expected = cacheHomeSet ? home.root() + "/cache/quorvel"
                                                      : home.root() + "/home/.cache/quorvel";
            EXPECT_EQ(platform::InstanceDirectory(), expected);
            EXPECT_EQ(ModeOf(expected), 0700u);
        }
    }
    unsetenv("XDG_CACHE_HOME");
}

// A copy started in the desktop session and one started from a terminal without its
// runtime directory are copies of the same user: the second finds the first.
TEST(InstanceDirectory, CopiesWithAndWithoutARuntimeDirectoryMeet) {
    TestHome home;
    unsetenv("XDG_CACHE_HOME");
    const platform_tests::HoldingChild first([&] {
        SetRuntime("private", home.root());
        // Held for the child's life.
        const auto* held = new platform::NamedMutex(platform::NamedMutex::Claim("quorvel"));
        return held->owned();
    });
    ASSERT_TRUE(first.held());
    for (const char* runtime : {"unset", "shared", "private"}) {
        SCOPED_TRACE(runtime);
        SetRuntime(runtime, home.root());
        EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").alreadyExisted());
    }
}

// The user's own directory with another mode (made by hand, or under a lax umask) is
// given its private mode back and used; one that is not the user's own is refused.
TEST(InstanceDirectory, UsersOwnDirectoryWithAWiderModeIsRepaired) {
    for (const mode_t mode : {0755, 0750, 0777, 0500}) {
        SCOPED_TRACE(mode);
        TestHome home;
        unsetenv("XDG_CACHE_HOME");
        const std::string dir = home.root() + "/home/.cache/quorvel";
        ASSERT_EQ(mkdir((home.root() + "/home/.cache").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(chmod(dir.c_str(), mode), 0);
        EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").owned());
        EXPECT_EQ(ModeOf(dir), 0700u);
    }
}

// What another user left in the directory while it was open to them is not taken for a
// lock of ours.
TEST(InstanceDirectory, LockFileOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user's needs root to make";
    TestHome home;
    unsetenv("XDG_CACHE_HOME");
    const std::string dir = home.root() + "/home/.cache/quorvel";
    ASSERT_EQ(mkdir((home.root() + "/home/.cache").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    const std::string lock = dir + "/quorvel.lock";
    testing_support::WriteFile(lock, "");
    ASSERT_EQ(chown(lock.c_str(), kNobody, kNobody), 0);
    try {
        platform::NamedMutex::Claim("quorvel");
        ADD_FAILURE() << "claimed through another user's lock file";
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to use " + lock);
    }
    EXPECT_EQ(ModeOf(dir), 0700u);
}

// Each side works out the socket's path in its own process, as two copies do.
TEST(SocketAddressPath, SocketDeeperThanAnAddressHoldsIsStillReached) {
    TestHome home;
    std::string deep = home.root() + "/home";
    while (deep.size() < 2 * sizeof(sockaddr_un::sun_path))
        deep += "/a-directory-of-the-users-home";
    std::filesystem::create_directories(deep);
    setenv("HOME", deep.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    const std::string path = platform::InstanceDirectory() + "/quorvel.sock";
    ASSERT_GT(path.size(), sizeof(sockaddr_un::sun_path));
    EXPECT_EQ(platform::SocketAddressPath(home.root() + "/s.sock"), home.root() + "/s.sock")
        << "a path that fits is used as it is";

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        const std::string bound = platform::SocketAddressPath(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        bound.copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool listening =
            !bound.empty() &&
            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 1) == 0;
        (void)!write(ready[1], listening ? "y" : "n", 1);
        if (!listening)
            _exit(1);
        const int client = accept(fd, nullptr, nullptr);
        (void)!write(client, "ok", 2);
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y') << "the server could not bind";
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << "the socket lies at its full path";
    EXPECT_TRUE(S_ISSOCK(info.st_mode));

    const std::string reached = platform::SocketAddressPath(path);
    ASSERT_FALSE(reached.empty());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    reached.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    char reply[2] = {};
    EXPECT_EQ(read(fd, reply, 2), 2);
    EXPECT_EQ(std::string(reply, 2), "ok");
    close(fd);
    waitpid(server, nullptr, 0);
}

} // namespace
