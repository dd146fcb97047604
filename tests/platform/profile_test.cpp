// ProfileFile on POSIX: the file as our writer lays it out, atomic writes, modes, and
// writes refused by the file system. The reading rules shared with Windows are in
// contract_test.cpp.

#include "platform/error.h"
#include "platform/profile.h"
#include "support/test_home.h"
#include "support/write_refusal.h"

#include <climits>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>

using platform::ProfileFile;
using platform_tests::InodeOf;
using platform_tests::ModeOf;
using platform_tests::ReadOnly;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

constexpr int kDefault = -77;

struct IntegerCase {
    const char* text;
    int expected;
};

TEST(ParseProfileInteger, FollowsTheSettingsFileRule) {
    const IntegerCase cases[] = {
        {"0", 0},
        {"256", 256},
        {"00012", 12},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"  42", 42},
        {"\t42", 42},
        {"$100", 256},
        {"0x100", 256},
        {"0X100", 256},
        {"x100", 256},
        {"X1f", 31},
        {"$aBc", 0xABC},
        {"-$1", -1},
        {"+$10", 16},
        {"-0x10", -16},
        {"  -x10", -16},
        {"$FFFFFFFF", -1}, // the 32-bit pattern
        {"$7FFFFFFF", INT_MAX},
        {"$80000000", INT_MIN},
        {"-$FFFFFFFF", 1}, // negated as a pattern
        {"$000000001", 1}, // leading zeros are not significant
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Everything else gives the default.
        {"", kDefault},
        {"   ", kDefault},
        {"abc", kDefault},
        {"12abc", kDefault},
        {"12 ", kDefault},
        {"1.5", kDefault},
        {"yes", kDefault},
        {"-", kDefault},
        {"+", kDefault},
        {"+-1", kDefault},
        {"--1", kDefault},
        {"$", kDefault},
        {"0x", kDefault},
        {"x", kDefault},
        {"$-1", kDefault},
        {"0x1g", kDefault},
        {"$100000000", kDefault}, // nine significant digits
        {"2147483648", kDefault},
        {"-2147483649", kDefault},
        {"99999999999999999999", kDefault},
        {"0x 1", kDefault},
        {"$$1", kDefault},
        {"1e3", kDefault},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ParseProfileInteger(c.text, kDefault), c.expected)
            << '"' << c.text << '"';
}

class ProfileTest : public ::testing::Test {
protected:
    TestHome home;
    std::string path = home.root() + "/app/Quorvel.ini";
};

const char kFixture[] = "; kept comment\n"
                        "[PROGRAM]\n"
                        "  PUTTY =  \"/usr/bin/putty\"  \n"
                        "Unknown=keep me\n"
                        "\n"
                        "[location]\n"
                        "Width=0x100\n"
                        "Height=$100\n"
                        "Left=abc\n"
                        "Top=12abc\n"
                        "Single='quoted'\n"
                        "Half=\"open\n"
                        "Inner=a \"b\" c\n"
                        "Empty=\n"
                        "[S-OPTION]\n"
                        "AutoLogin=2\n"
                        "HideOnStartup=yes\n"
                        "[location]\n"
                        "Width=999\n";

TEST_F(ProfileTest, ReadsWithTheWindowsRules) {
    WriteFile(path, kFixture);
    const ProfileFile ini(path);

    EXPECT_EQ(ini.ReadString("program", "putty", "x"), "/usr/bin/putty");
    EXPECT_EQ(ini.ReadString("PROGRAM", "UNKNOWN", "x"), "keep me");
    EXPECT_EQ(ini.ReadString("LOCATION", "single", "x"), "quoted");
    EXPECT_EQ(ini.ReadString("LOCATION", "Half", "x"), "\"open");
    EXPECT_EQ(ini.ReadString("LOCATION", "Inner", "x"), "a \"b\" c");
    EXPECT_EQ(ini.ReadString("LOCATION", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadString("LOCATION", "Missing", "dflt  "), "dflt"); // as Windows trims it
    EXPECT_EQ(ini.ReadString("Nowhere", "PUTTY", "d"), "d");
    EXPECT_EQ(ProfileFile(home.root() + "/none.ini").ReadString("PROGRAM", "PUTTY", "d"), "d");

    EXPECT_EQ(ini.ReadInteger("Location", "Width", 162), 256); // the first section wins
    EXPECT_EQ(ini.ReadInteger("Location", "Height", 270), 256);
    EXPECT_EQ(ini.ReadInteger("Location", "Left", 192), 192);
    EXPECT_EQ(ini.ReadInteger("Location", "Top", 107), 107);
    EXPECT_EQ(ini.ReadInteger("Location", "Missing", 5), 5);

    EXPECT_TRUE(ini.ReadBool("S-OPTION", "AutoLogin", false));
    EXPECT_FALSE(ini.ReadBool("S-OPTION", "HideOnStartup", false));
    EXPECT_TRUE(ini.ReadBool("S-OPTION", "Missing", true));
}

TEST_F(ProfileTest, WriteChangesOnlyItsLineAndKeepsEverythingElse) {
    WriteFile(path, kFixture);
    ProfileFile ini(path);
    ini.WriteString("location", "WIDTH", "300"); // stored spelling of the key stays
    ini.WriteInteger("PROGRAM", "Count", -5);    // appended at the end of its section
    ini.WriteBool("S-Option", "HideOnStartup", true);
    ini.WriteBool("New Section", "Flag", false); // section created at the end

    EXPECT_EQ(ReadFile(path), "; kept comment\n"
                              "[PROGRAM]\n"
                              "  PUTTY =  \"/usr/bin/putty\"  \n"
                              "Unknown=keep me\n"
                              "Count=-5\n"
                              "\n"
                              "[location]\n"
                              "Width=300\n"
                              "Height=$100\n"
                              "Left=abc\n"
                              "Top=12abc\n"
                              "Single='quoted'\n"
                              "Half=\"open\n"
                              "Inner=a \"b\" c\n"
                              "Empty=\n"
                              "[S-OPTION]\n"
                              "AutoLogin=2\n"
                              "HideOnStartup=1\n"
                              "[location]\n"
                              "Width=999\n"
                              "[New Section]\n"
                              "Flag=0\n");
    EXPECT_EQ(ini.ReadInteger("LOCATION", "Width", 0), 300);
    EXPECT_EQ(ini.ReadInteger("program", "count", 0), -5);
}

TEST_F(ProfileTest, FirstWriteCreatesFileAndSection) {
    std::filesystem::create_directories(home.root() + "/app");
    const mode_t mask = umask(0);
    umask(mask);
    ProfileFile ini(path);
    ini.WriteString("PROGRAM", "PUTTY", "/usr/bin/putty");
    ini.WriteInteger("LOCATION", "Width", 162);
    EXPECT_EQ(ReadFile(path), "[PROGRAM]\nPUTTY=/usr/bin/putty\n[LOCATION]\nWidth=162\n");
    EXPECT_EQ(ModeOf(path), 0666u & ~mask) << "a new file gets the usual mode";
}

TEST_F(ProfileTest, CrlfFileStaysCrlfAndLastLineGetsTerminated) {
    WriteFile(path, "[A]\r\nx=1\r\n[B]\r\ny=2");
    ProfileFile ini(path);
    ini.WriteString("A", "z", "3");
    ini.WriteString("B", "w", "4");
    EXPECT_EQ(ReadFile(path), "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\nw=4\r\n");
}

// A file cut off between the CR and the LF of its last line: the new line goes after
// that line, which keeps its value, in the section's place and as a new section.
TEST_F(ProfileTest, LastLineEndingInALoneCrIsCompletedNotExtended) {
    const struct {
        const char* section;
        const char* eol;
    } cases[] = {{"A", "\n"}, {"A", "\r\n"}, {"B", "\n"}, {"B", "\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + (c.eol[0] == '\r' ? " crlf" : " lf"));
        WriteFile(path, std::string("[A]") + c.eol + "x=1\r");
        ProfileFile ini(path);
        ini.WriteString(c.section, "k", "v");
        EXPECT_EQ(ini.ReadString(c.section, "k", "none"), "v");
        EXPECT_EQ(ini.ReadString("A", "x", "none"), "1");
    }
}

TEST_F(ProfileTest, WriteIsAtomicAndKeepsTheMode) {
    WriteFile(path, "[A]\nx=1\n");
    chmod(path.c_str(), 0640);
    const ino_t before = InodeOf(path);
    ProfileFile(path).WriteString("A", "x", "2");
    EXPECT_EQ(ReadFile(path), "[A]\nx=2\n");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_NE(InodeOf(path), before) << "replaced by rename, not rewritten in place";

    int entries = 0; // no temporary file left behind
    if (DIR* dir = opendir((home.root() + "/app").c_str())) {
        while (const dirent* e = readdir(dir))
            entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        closedir(dir);
    }
    EXPECT_EQ(entries, 1);

    // Writing what the file already says replaces nothing.
    const ino_t written = InodeOf(path);
    ProfileFile(path).WriteString("A", "x", "2");
    EXPECT_EQ(InodeOf(path), written);
    EXPECT_EQ(ReadFile(path), "[A]\nx=2\n");
}

TEST_F(ProfileTest, RefusedWriteRaisesUnableToWrite) {
    WriteFile(home.root() + "/plain-file", "not a directory");
    WriteFile(path, "[A]\nx=1\n");
    const std::string lockedDir = home.root() + "/locked";
    WriteFile(lockedDir + "/Quorvel.ini", "[A]\nx=1\n");

    struct Case {
        const char* what;
        std::string target;
        std::string readOnly; // made unwritable for the case, if not empty
    } cases[] = {
        {"a parent that is a file", home.root() + "/plain-file/Quorvel.ini", ""},
        {"a missing directory", home.root() + "/no/such/dir/Quorvel.ini", ""},
        {"a read-only file", path, path},
        {"a directory without write permission", lockedDir + "/Quorvel.ini", lockedDir},
        {"a new file in such a directory", lockedDir + "/New.ini", lockedDir},
    };
    for (const auto& c : cases) {
        std::optional<ReadOnly> guard;
        if (!c.readOnly.empty()) {
            guard.emplace(c.readOnly);
            if (!guard->active()) {
                std::cerr << "[  SKIPPED ] " << c.what << ": cannot make it unwritable here\n";
                continue;
            }
        }
        const std::string before = ReadFile(c.target);
        // A write that would change nothing is refused just the same.
        for (const char* value : {"2", "1"}) {
            try {
                ProfileFile(c.target).WriteString("A", "x", value);
                ADD_FAILURE() << c.what << ": the write of " << value << " was not refused";
            } catch (const platform::Error& error) {
                EXPECT_STREQ(error.what(), ("Unable to write to " + c.target).c_str()) << c.what;
            }
            EXPECT_EQ(ReadFile(c.target), before) << c.what;
        }
    }
}

} // namespace
