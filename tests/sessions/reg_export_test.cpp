#include "sessions/reg_export.h"

#include "support/test_home.h"
#include "support/write_refusal.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

const std::string kGolden = QUORVEL_TEST_DATA "/sessions-export.reg";

class RegExport : public ::testing::Test {
protected:
    void WriteSession(const std::string& fileName, const std::string& content) {
        WriteFile(home.sessionsDir() + "/" + fileName, content);
    }

    // The sessions behind tests/data/sessions-export.reg, as PuTTY for Unix files.
    void WriteFixture() {
        // café: a non-ASCII name (UTF-8 here, Windows-1252 in the export), "\" and a
        // quote in values, integer settings (negative, padded, junk, overflowing,
        // empty), a value that is not UTF-8 (read as Windows-1252).
        WriteSession("caf%C3%A9", "Present=1\n"
                                  "HostName=caf\xc3\xa9.example\n"
                                  "Protocol=ssh\n"
                                  "PortNumber=2222\n"
                                  "ProxyTelnetCommand=connect %host %port\\n\n"
                                  "WinTitle=say \"hi\" to C:\\Temp\\\n"
                                  "LogFileClash=-1\n"
                                  "TermWidth= 80x\n"
                                  "PingInterval=junk\n"
                                  "ScrollbackLines=99999999999\n"
                                  "BellOverloadN=\n"
                                  "LocalUserName=lat\xe9 \x80\n"
                                  "UserPW=QVPW1:abc+/=\n");
        // A line that is no value, a repeated name (the first wins), a character
        // beyond the BMP.
        WriteSession("web", "Present=1\n"
                            "HostName=10.0.0.5\n"
                            "Protocol=telnet\n"
                            "PortNumber=23\n"
                            "WinTitle=smile \xf0\x9f\x98\x80\n"
                            "a line without an equals sign\n"
                            "UserName=root\n"
                            "UserName=ignored\n");
        // Sorted as the registry editor sorts: letter case ignored.
        WriteSession("Zed%20box", "HostName=zed\n");
        // Names that PuTTY for Windows escapes differently from PuTTY for Unix.
        WriteSession(".hidden", "HostName=dot\n");
        WriteSession("it%27s", "HostName=apostrophe\n");
        WriteSession("a%2Fb", "HostName=slash\n");
        // Not representable in Windows-1252: the UTF-8 bytes stay.
        WriteSession("%CE%A9", "HostName=omega\n");
        // Not UTF-8: the bytes stay (and read as Windows-1252 there).
        WriteSession("lat%E9", "HostName=latin\n");
    }

    std::string Target() const { return home.root() + "/out/putty.reg"; }

    TestHome home;
};

TEST_F(RegExport, WritesTheGoldenFile) {
    WriteFixture();
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    const std::string golden = ReadFile(kGolden);
    ASSERT_GT(golden.size(), 100u);
    EXPECT_EQ(ReadFile(Target()), golden);
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

TEST_F(RegExport, EmptySessionsKeyGivesTheHeaderAndTheKey) {
    fs::create_directories(home.sessionsDir());
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    const std::u16string expected = u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"
                                    u"[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions]"
                                    u"\r\n\r\n";
    const std::string bytes = ReadFile(Target());
    ASSERT_EQ(bytes.size(), 2 * expected.size());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), expected.size()),
              expected);
}

TEST_F(RegExport, ReplacesAnEarlierFileKeepingItsMode) {
    WriteFixture();
    WriteFile(Target(), "an earlier export");
    fs::permissions(Target(), fs::perms(0640));
    ASSERT_TRUE(ExportSessions(Target()).written);
    EXPECT_EQ(ReadFile(Target()), ReadFile(kGolden));
    EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0640));
}

TEST_F(RegExport, NewFileIsPrivate) {
    WriteFixture();
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0600));
}

TEST_F(RegExport, RelativePathIsInTheCurrentDirectory) {
    WriteFixture();
    const fs::path before = fs::current_path();
    fs::create_directories(home.root() + "/cwd");
    fs::current_path(home.root() + "/cwd");
    const bool written = ExportSessions("./putty.reg").written;
    fs::current_path(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFile(home.root() + "/cwd/putty.reg"), ReadFile(kGolden));
}

// Tests run as root, so permission bits stop no write; these targets fail anyway.
TEST_F(RegExport, UnwritableTargetGivesFalse) {
    WriteFixture();
    WriteFile(home.root() + "/plain-file", "not a directory");
    EXPECT_FALSE(ExportSessions(home.root() + "/plain-file/putty.reg").written);
    EXPECT_FALSE(ExportSessions(home.root() + "/missing-dir/putty.reg").written);
    EXPECT_FALSE(fs::exists(home.root() + "/missing-dir"));
    EXPECT_EQ(ReadFile(home.root() + "/plain-file"), "not a directory");

    // A directory where the file should go: it stays an empty directory.
    fs::create_directories(Target());
    EXPECT_FALSE(ExportSessions(Target()).written);
    EXPECT_TRUE(fs::is_directory(Target()));
    EXPECT_TRUE(fs::is_empty(Target()));
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

// A write that fails halfway (here: the file-size limit, which binds root too)
// leaves the earlier file as it was and no temporary file behind.
TEST_F(RegExport, FailedWriteLeavesTheEarlierFile) {
    WriteFixture();
    WriteFile(Target(), "an earlier export");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ExportSessions(Target()).written;
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(Target()), "an earlier export");
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

// A directory that refuses new files (made immutable for root): the earlier file stays.
TEST_F(RegExport, ReadOnlyDirectoryLeavesTheEarlierFile) {
    WriteFixture();
    WriteFile(Target(), "an earlier export");
    {
        platform_tests::ReadOnly readOnly(home.root() + "/out");
        if (!readOnly.active())
            GTEST_SKIP() << "this file system cannot make a directory read-only for root";
        EXPECT_FALSE(ExportSessions(Target()).written);
    }
    EXPECT_EQ(ReadFile(Target()), "an earlier export");
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

TEST_F(RegExport, MissingSessionsKeyWritesNothing) {
    WriteFile(Target(), "an earlier export");
    ASSERT_FALSE(fs::exists(home.sessionsDir()));
    EXPECT_FALSE(ExportSessions(Target()).written);
    EXPECT_EQ(ReadFile(Target()), "an earlier export");
}

} // namespace
