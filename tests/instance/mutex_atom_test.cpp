#include "platform/error.h"
#include "platform/mutex.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Atoms and the plain claim-and-release cases run on every backend: see
// tests/platform/contract_test.cpp.

TEST(NamedMutex, ClaimOfAKilledHolderIsFree) {
    testing_support::TestHome home;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::NamedMutex held = platform::NamedMutex::Claim("quorvel");
        const char answer = held.owned() ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');

    EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").alreadyExisted());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").owned());
}

// The program starts PuTTY while it holds the claim; a PuTTY still running must not
// keep the claim alive after the program has ended.
TEST(NamedMutex, StartedProgramsDoNotInheritTheClaim) {
    testing_support::TestHome home;
    platform::NamedMutex held = platform::NamedMutex::Claim("quorvel");
    ASSERT_TRUE(held.owned());
    pid_t child = -1;
    const char* argv[] = {"sleep", "30", nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    held.Release();
    EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").owned());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(NamedMutex, ClaimThatCannotBeTriedRaises) {
    testing_support::TestHome home;
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    // A file where the cache directory belongs: no directory to meet in at all.
    testing_support::WriteFile(home.root() + "/home/.cache", "");
    EXPECT_THROW(platform::NamedMutex::Claim("quorvel"), platform::Error);
}

TEST(NamedMutex, LinkPlantedAsTheLockFileIsNotFollowed) {
    testing_support::TestHome home;
    const std::string lock = platform::InstanceDirectory() + "/quorvel.lock";
    const std::string victim = home.root() + "/victim";
    const std::string missing = home.root() + "/missing";
    testing_support::WriteFile(victim, "keep");
    struct stat before {};
    ASSERT_EQ(stat(victim.c_str(), &before), 0);
    for (const std::string& target : {victim, missing}) {
        ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
        try {
            platform::NamedMutex::Claim("quorvel");
            ADD_FAILURE() << "claimed through a link to " << target;
        } catch (const platform::Error& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to open " + lock);
        }
        struct stat info {};
        ASSERT_EQ(lstat(lock.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        unlink(lock.c_str());
    }
    EXPECT_EQ(testing_support::ReadFile(victim), "keep");
    struct stat after {};
    ASSERT_EQ(stat(victim.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_NE(access(missing.c_str(), F_OK), 0) << "a file was created at the link's target";
}

constexpr uid_t kNobody = 65534;

// Another user's process holding a lock file it planted in a directory open to all:
// the program must not take that lock for one of its own copies.
TEST(NamedMutex, LockPlantedByAnotherUserInAnOpenDirectoryIsIgnored) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    testing_support::TestHome home;
    // The other user has to reach the shared directory.
    ASSERT_EQ(chmod(home.root().c_str(), 0755), 0);
    const std::string shared = home.root() + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(1);
        const int fd = open((shared + "/quorvel.lock").c_str(), O_RDWR | O_CREAT, 0644);
        const char answer = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');

    EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").owned());
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

// A directory another user made where the program's own would go is refused, never
// used: its owner could read or replace what the program puts there.
TEST(NamedMutex, CacheDirectoryTakenByAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a directory to another user needs root";
    testing_support::TestHome home;
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    const std::string taken = home.root() + "/home/.cache/quorvel";
    ASSERT_EQ(mkdir((home.root() + "/home/.cache").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    ASSERT_EQ(chown(taken.c_str(), kNobody, kNobody), 0);
    EXPECT_THROW(platform::NamedMutex::Claim("quorvel"), platform::Error);
    EXPECT_NE(access((taken + "/quorvel.lock").c_str(), F_OK), 0);
}

} // namespace
