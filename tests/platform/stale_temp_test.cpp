// Temporary files a writer killed mid-write left behind go with the next write to their
// directory; a live writer's, a fresh one and another user's stay.

#include "other_process.h"
#include "platform/file.h"
#include "platform/posix/file_util.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform_tests::kNobody;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Sets the file's times `seconds` into the past.
void Age(const std::string& path, int seconds) {
    const timespec past{time(nullptr) - seconds, 0};
    const timespec times[2] = {past, past};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

const int kOld = 2 * int(platform::posix::kStaleTempFileAge.count());

// A writer killed with SIGKILL once its temporary file holds the whole content, as
// `kill -9` can catch it: the file it leaves is what a later write must clear.
std::string LeftByAKilledWriter(const std::string& dir) {
    const pid_t writer = fork();
    if (writer == 0) {
        platform::posix::SetBeforeCommitHook([] { raise(SIGKILL); });
        platform::ReplaceFile(dir + "/putty.reg", "sessions");
        _exit(0);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (const std::string& name : Names(dir))
        if (platform::posix::IsOwnTempFileName(name))
            return dir + "/" + name;
    ADD_FAILURE() << "the killed writer left nothing";
    return {};
}

TEST(StaleTempFiles, LeftoverOfAKilledWriterGoesWithTheNextWrite) {
    TestHome home;
    const std::string dir = home.root() + "/out";
    fs::create_directories(dir);
    const std::string leftover = LeftByAKilledWriter(dir);
    ASSERT_FALSE(leftover.empty());
    Age(leftover, kOld);
    ASSERT_TRUE(platform::ReplaceFile(dir + "/Quorvel.ini", "[A]\n"));
    EXPECT_EQ(Names(dir), std::set<std::string>{"Quorvel.ini"});
}

// What may not be taken for a leftover, each in a directory of its own.
TEST(StaleTempFiles, OnlyOurOwnOldUnlockedFilesGo) {
    struct Case {
        const char* what;
        bool old;
        bool locked; // by a writer that still runs
        bool othersFile;
        bool directory;
        const char* name;
    } cases[] = {
        {"a fresh one, which a live writer may just have made", false, false, false, false,
         ".~quorvel-0123456789abcdef"},
        {"an old one a live writer holds", true, true, false, false, ".~quorvel-0123456789abcdef"},
        {"another user's", true, false, true, false, ".~quorvel-0123456789abcdef"},
        {"a directory", true, false, false, true, ".~quorvel-0123456789abcdef"},
        {"a name of someone else's", true, false, false, false, ".~other-0123456789abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersFile && geteuid() != 0) {
            std::cerr << "[  SKIPPED ] " << c.what << ": needs root\n";
            continue;
        }
        TestHome home;
        const std::string dir = home.root() + "/out";
        const std::string path = dir + "/" + c.name;
        fs::create_directories(dir);
        if (c.directory)
            fs::create_directories(path);
        else
            WriteFile(path, "partial");
        if (c.othersFile) {
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        }
        if (c.old)
            Age(path, kOld);
        std::optional<platform_tests::HoldingChild> writer;
        if (c.locked) {
            // The descriptor, and so the lock, stays open for the writer's life.
            writer.emplace([&] { return flock(open(path.c_str(), O_RDONLY), LOCK_EX) == 0; });
            ASSERT_TRUE(writer->held());
        }
        ASSERT_TRUE(platform::ReplaceFile(dir + "/putty.reg", "sessions"));
        EXPECT_EQ(Names(dir), (std::set<std::string>{c.name, "putty.reg"}));
    }
}

} // namespace
