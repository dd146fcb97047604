#include "sessions/session_store.h"

#include "listed.h"
#include "platform/error.h"
#include "platform/posix/file_util.h"
#include "platform/registry.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

// A session file as PuTTY for Unix writes it, with the odd lines that files meet in
// the wild: a line without "=", a comment, a duplicate name, blanks around "=", an
// empty value, "=" inside a value, a CRLF line end and no final newline.
std::string WebSession() {
    return ReadFile(QUORVEL_TEST_DATA "/putty-web.session");
}

class SessionStore : public ::testing::Test {
protected:
    std::string File(const std::string& fileName) const {
        return home.sessionsDir() + "/" + fileName;
    }
    bool Exists(const std::string& fileName) const { return fs::exists(File(fileName)); }
    std::vector<std::string> FilesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home.sessionsDir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestHome home;
};

TEST_F(SessionStore, KeyPathIsTheEscapedName) {
    EXPECT_EQ(SessionKeyPath("web"), "\\Software\\SimonTatham\\PuTTY\\Sessions\\web");
    EXPECT_EQ(SessionKeyPath("my server"), "\\Software\\SimonTatham\\PuTTY\\Sessions\\my%20server");
    EXPECT_EQ(SessionKeyPath("it's"), "\\Software\\SimonTatham\\PuTTY\\Sessions\\it's");
}

TEST_F(SessionStore, FixtureHoldsTheOddLines) {
    const std::string web = WebSession();
    ASSERT_NE(web.find("\r\n"), std::string::npos);
    ASSERT_NE(web.back(), '\n');
    ASSERT_NE(web.find("\na line without an equals sign\n"), std::string::npos);
}

TEST_F(SessionStore, ListsPuttysFilesByTheirSessionNames) {
    for (const char* file : {"web", "my%20server", "it%27s", "a+b", "caf%C3%A9", ".hidden"})
        WriteFile(File(file), "HostName=x\n");
    // No session: our temporary file, a directory, a FIFO.
    WriteFile(File(".~quorvel-0123456789abcdef"), "HostName=x\n");
    fs::create_directory(File("dir"));
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{".hidden", "a+b", "caf\xc3\xa9", "it's",
                                                  "my server", "web"}));
}

TEST_F(SessionStore, RenameCarriesEveryLineByteForByte) {
    const std::string web = WebSession();
    WriteFile(File("web"), web);
    EXPECT_EQ(MoveSession("web", "web2", true), MoveResult::Moved);
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"web2"}));
    EXPECT_EQ(ReadFile(File("web2")), web);
}

TEST_F(SessionStore, CopyLeavesTheSourceUntouched) {
    const std::string web = WebSession();
    WriteFile(File("web"), web);
    EXPECT_EQ(MoveSession("web", "web-copy", false), MoveResult::Moved);
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"web", "web-copy"}));
    EXPECT_EQ(ReadFile(File("web")), web);
    EXPECT_EQ(ReadFile(File("web-copy")), web);
}

TEST_F(SessionStore, CopyOrRenameOntoAnExistingNameChangesNothing) {
    const std::string web = WebSession();
    const std::string other = "Present=1\nHostName=other.example\nUserPW=keep\n";
    WriteFile(File("web"), web);
    WriteFile(File("my%20server"), other);
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "rename" : "copy");
        EXPECT_EQ(MoveSession("web", "my server", rename), MoveResult::TargetExists);
        EXPECT_EQ(MoveSession("web", "web", rename), MoveResult::TargetExists);
        EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"my%20server", "web"}));
        EXPECT_EQ(ReadFile(File("web")), web);
        EXPECT_EQ(ReadFile(File("my%20server")), other);
    }
}

TEST_F(SessionStore, MovingAMissingSessionCreatesNothing) {
    WriteFile(File("web"), "HostName=x\n");
    EXPECT_EQ(MoveSession("gone", "new", false), MoveResult::SourceMissing);
    EXPECT_EQ(MoveSession("gone", "new", true), MoveResult::SourceMissing);
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"web"}));
}

TEST_F(SessionStore, EmptyNamesNameNoSession) {
    WriteFile(File("web"), "HostName=x\n");
    EXPECT_EQ(MoveSession("web", "", false), MoveResult::TargetExists);
    EXPECT_EQ(MoveSession("", "new", false), MoveResult::SourceMissing);
    EXPECT_FALSE(DeleteSession(""));
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"web"}));
}

TEST_F(SessionStore, NamesWithSpaceAndApostropheUseTheirEscapedKeys) {
    WriteFile(File("web"), "HostName=10.0.0.5\nUserName=root\n");
    EXPECT_EQ(MoveSession("web", "my server", false), MoveResult::Moved);
    EXPECT_EQ(MoveSession("web", "it's", false), MoveResult::Moved);
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"it%27s", "my%20server", "web"}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"it's", "my server", "web"}));

    EXPECT_EQ(MoveSession("it's", "it's new", true), MoveResult::Moved);
    EXPECT_TRUE(Exists("it%27s%20new"));
    EXPECT_FALSE(Exists("it%27s"));
    EXPECT_TRUE(DeleteSession("my server"));
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"it%27s%20new", "web"}));
}

TEST_F(SessionStore, ReadsTheStoredLogin) {
    WriteFile(File("it%27s"), "HostName=h\nUserName=alice\nUserPW=QVPW1:abc\nUserName=bob\n");
    WriteFile(File("bare"), "HostName=h\n");
    const auto login = ReadStoredLogin("it's");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->userName, "alice");
    EXPECT_EQ(login->userPW, "QVPW1:abc");

    const auto bare = ReadStoredLogin("bare");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->userName, "");
    EXPECT_EQ(bare->userPW, "");

    EXPECT_FALSE(ReadStoredLogin("gone").has_value());
    EXPECT_FALSE(fs::exists(File("gone")));
}

TEST_F(SessionStore, DeleteRemovesOnlyThatSession) {
    WriteFile(File("web"), "HostName=x\n");
    WriteFile(File("web2"), "HostName=y\n");
    EXPECT_TRUE(DeleteSession("web"));
    EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"web2"}));
}

// A session that appears under the new name while a rename or a copy works (PuTTY
// saving one, say) is never replaced, and the move says that the name is taken.
TEST_F(SessionStore, ANameTakenWhileMovingIsKeptAndReported) {
    struct Hook {
        ~Hook() { platform::posix::SetBeforeCommitHook({}); }
    } hook;
    for (const bool rename : {true, false}) {
        SCOPED_TRACE(rename ? "rename" : "copy");
        WriteFile(File("web"), "HostName=web\n");
        platform::posix::SetBeforeCommitHook([&] { WriteFile(File("new"), "HostName=planted\n"); });
        EXPECT_EQ(MoveSession("web", "new", rename), MoveResult::TargetExists);
        platform::posix::SetBeforeCommitHook({});
        EXPECT_EQ(ReadFile(File("new")), "HostName=planted\n");
        EXPECT_EQ(FilesOnDisk(), (std::vector<std::string>{"new", "web"}));
        fs::remove(File("new"));
    }
}

// A session file that comes to hold a stored password is readable by its owner alone,
// whatever mode PuTTY gave it (0644); without one it keeps its mode.
TEST_F(SessionStore, AFileThatHoldsAPasswordBecomesTheOwnersAlone) {
    const struct Case {
        const char* what;
        std::string content;
        mode_t mode;
        std::vector<SessionValue> values;
        mode_t expected;
    } cases[] = {
        {"a password stored",
         "HostName=h\n",
         0644,
         {{"UserName", "u"}, {"UserPW", "QVPW1:x"}},
         0600},
        {"a name beside a password",
         "HostName=h\nUserPW=QVPW1:x\n",
         0664,
         {{"UserName", "u"}},
         0600},
        {"no password", "HostName=h\n", 0644, {{"UserName", "u"}}, 0644},
        {"an empty password", "HostName=h\n", 0644, {{"UserPW", ""}}, 0644},
    };
    for (const Case& c : cases) {
        WriteFile(File("s"), c.content);
        ASSERT_EQ(chmod(File("s").c_str(), c.mode), 0);
        ASSERT_TRUE(WriteSessionValues("s", c.values)) << c.what;
        struct stat st {};
        ASSERT_EQ(stat(File("s").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << c.what;
    }
}

// A session file swapped for a FIFO after its key was opened (as someone who may write
// the directory can) stalls no reader: the file is opened without blocking and read only
// when the opened file is a regular one. The reader runs in a child, which the FIFO
// would otherwise hold for good.
TEST_F(SessionStore, AFifoSwappedInForASessionStallsNoReader) {
    WriteFile(File("web"), "HostName=h\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto refused = [](const auto& call, const std::string& message) {
            try {
                call();
            } catch (const platform::Error& error) {
                return message == error.what();
            }
            return false;
        };
        platform::Registry registry;
        const bool ok = registry.OpenKey(SessionKeyPath("web"), false) &&
                        unlink(File("web").c_str()) == 0 &&
                        mkfifo(File("web").c_str(), 0600) == 0 &&
                        refused([&] { registry.ReadString("HostName"); },
                                "Failed to get data for 'HostName'") &&
                        registry.GetValueNames().empty() &&
                        refused([&] { registry.WriteString("HostName", "x"); },
                                "Failed to set data for 'HostName'");
        _exit(ok ? 0 : 1);
    }
    // The bound only ends a failing run; a passing child ends by itself long before.
    const int pidFd = int(syscall(SYS_pidfd_open, child, 0));
    pollfd ended{pidFd, POLLIN, 0};
    const bool done = poll(&ended, 1, 30000) == 1;
    close(pidFd);
    if (!done)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(done) << "a reader stalled on the FIFO";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat st {};
    EXPECT_TRUE(lstat(File("web").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "left as it was";
}

TEST_F(SessionStore, NonAsciiNamesUsePuttysFileNames) {
    WriteFile(File("web"), "HostName=x\n");
    EXPECT_EQ(MoveSession("web", "caf\xc3\xa9", false), MoveResult::Moved);
    EXPECT_TRUE(Exists("caf%C3%A9"));
    EXPECT_EQ(MoveSession("web", "db+cache", false), MoveResult::Moved);
    EXPECT_TRUE(Exists("db+cache"));
    EXPECT_TRUE(ReadStoredLogin("caf\xc3\xa9").has_value());
    EXPECT_TRUE(ReadStoredLogin("db+cache").has_value());
}

} // namespace
