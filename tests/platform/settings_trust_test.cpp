// The settings file beside a copy of the program is trusted only where nobody but the
// user (and root) could have put or changed it: by mode and owner, and for a real
// executable run by another user from a directory everyone shares.

#include "other_process.h"
#include "platform/settings_path.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform_tests::kNobody;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

struct TrustCase {
    const char* what;
    mode_t dirMode;
    bool dirOfAnotherUser;
    int fileMode; // -1: no Quorvel.ini there
    bool fileOfAnotherUser;
    bool beside;
};

const TrustCase kTrustCases[] = {
    {"our own directory", 0755, false, -1, false, true},
    {"our own file in our own directory", 0700, false, 0644, false, true},
    {"a directory the group may write", 0775, false, -1, false, false},
    {"a directory everyone may write", 01777, false, -1, false, false},
    {"our own file in a directory everyone may write", 01777, false, 0600, false, false},
    {"our own file that others may write", 0755, false, 0666, false, false},
    {"another user's file in our directory", 0755, false, 0644, true, false},
    {"another user's directory", 0755, true, -1, false, false},
};

TEST(SettingsTrust, FileBesideTheExecutableIsUsedOnlyWhereNobodyElseCouldChangeIt) {
    for (const TrustCase& c : kTrustCases) {
        SCOPED_TRACE(c.what);
        if ((c.dirOfAnotherUser || c.fileOfAnotherUser) && geteuid() != 0) {
            std::cerr << "[  SKIPPED ] " << c.what << ": needs root\n";
            continue;
        }
        TestHome home;
        const std::string dir = home.root() + "/app";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        if (c.fileMode >= 0) {
            const std::string file = dir + "/Quorvel.ini";
            WriteFile(file, "[PROGRAM]\nPUTTY=/usr/bin/putty\n");
            ASSERT_EQ(chmod(file.c_str(), mode_t(c.fileMode)), 0);
            if (c.fileOfAnotherUser) {
                ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
            }
        }
        ASSERT_EQ(chmod(dir.c_str(), c.dirMode), 0);
        if (c.dirOfAnotherUser) {
            ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
        }
        EXPECT_EQ(platform::SettingsBesideExecutable(dir + "/", "Quorvel.ini"), c.beside);
    }
}

// A copy of the probe at `dir`, runnable by everyone.
std::string PlaceProbe(const std::string& dir) {
    const std::string probe = dir + "/quorvel";
    fs::copy_file(QUORVEL_SETTINGS_PATH_PROBE, probe);
    chmod(probe.c_str(), 0755);
    return probe;
}

// Another user left a program and a Quorvel.ini naming their own "PuTTY" in a directory
// everyone shares; a user who starts that program must not start their PuTTY.
TEST(SettingsTrust, AnotherUserRunningACopyInASharedDirectoryKeepsToTheirOwnSettings) {
    if (const std::string why = platform_tests::WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    TestHome home;
    ASSERT_EQ(chmod(home.root().c_str(), 0755), 0);
    // nobody's own home, where its settings directory is made.
    const std::string config = home.root() + "/nobody-config";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(chown(config.c_str(), kNobody, kNobody), 0);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string ownSettings = config + "/quorvel/Quorvel.ini\n";

    const std::string shared = home.root() + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string probe = PlaceProbe(shared);
    EXPECT_EQ(platform_tests::RunAsNobody({probe}).output, ownSettings)
        << "a directory others may write holds nothing to trust";
    WriteFile(shared + "/Quorvel.ini", "[PROGRAM]\nPUTTY=" + shared + "/evil\n");
    EXPECT_EQ(platform_tests::RunAsNobody({probe}).output, ownSettings);

    // nobody's own portable copy keeps its settings beside itself.
    const std::string own = home.root() + "/nobody-app";
    ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
    const std::string ownProbe = PlaceProbe(own);
    ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(platform_tests::RunAsNobody({ownProbe}).output, own + "/Quorvel.ini\n");
}

// Installed with `cmake --install` into a prefix of the user's own, and run by that
// user, who may write there (root may write anywhere): the settings still go to the
// user's own config.
TEST(SettingsTrust, InstalledCopyRunByItsOwnerKeepsNoSettingsBesideItself) {
    TestHome home;
    const std::string bin = home.root() + "/prefix/bin";
    fs::create_directories(bin);
    const std::string probe = PlaceProbe(bin);
    EXPECT_EQ(platform_tests::RunProgram({probe}).output, bin + "/Quorvel.ini\n")
        << "without the marker it is a portable copy";
    WriteFile(home.root() + "/prefix/share/quorvel/installed", "");
    EXPECT_EQ(platform_tests::RunProgram({probe}).output,
              home.root() + "/config/quorvel/Quorvel.ini\n");
}

} // namespace
