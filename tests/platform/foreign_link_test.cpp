// Writes through a symbolic link that another user planted in a directory others may
// write: the session store and the settings file refuse them, the export replaces the
// link with a file of its own; none of them changes the file the link points at. A
// link of our own is followed, as before.

#include "platform/error.h"
#include "platform/key_export.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "support/session_keys.h"
#include "support/test_home.h"
#include "support/write_refusal.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform_tests::ModeOf;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

constexpr uid_t kNobody = 65534;
using testing_support::kSessionsKey;
const std::string kPrecious = "HostName=precious\n";

bool IsSymlink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

struct Writer {
    const char* what;
    std::string linkName; // in the shared directory
    std::function<bool(const std::string& shared)> write;
    bool foreignWriteSucceeds; // and then the link has become a file of ours
};

TEST(ForeignLink, IsNeverWrittenThrough) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a link owned by another user needs root to make";
    const Writer writers[] = {
        {"a session value", "s",
         [](const std::string& shared) {
             setenv("PUTTYSESSIONS", shared.c_str(), 1);
             platform::Registry registry;
             if (!registry.OpenKey(kSessionsKey + "\\s", false))
                 return false;
             try {
                 registry.WriteString("HostName", "mine");
                 return true;
             } catch (const platform::Error& error) {
                 EXPECT_STREQ(error.what(), "Failed to set data for 'HostName'");
                 return false;
             }
         },
         false},
        {"the settings file", "Quorvel.ini",
         [](const std::string& shared) {
             platform::ProfileFile profile(shared + "/Quorvel.ini");
             try {
                 profile.WriteString("Main", "PuttyPath", "/usr/bin/putty");
                 return true;
             } catch (const platform::Error& error) {
                 EXPECT_EQ(error.what(), "Unable to write to " + shared + "/Quorvel.ini");
                 return false;
             }
         },
         false},
        {"the export", "putty.reg",
         [](const std::string& shared) {
             return platform::ExportKey(shared + "/putty.reg", kSessionsKey).written;
         },
         true},
    };
    for (const Writer& writer : writers) {
        for (const bool foreign : {true, false}) {
            TestHome home;
            fs::create_directories(home.sessionsDir());
            const std::string shared = home.root() + "/shared";
            fs::create_directories(shared);
            ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
            const std::string mine = home.root() + "/mine";
            WriteFile(mine, kPrecious);
            ASSERT_EQ(chmod(mine.c_str(), 0640), 0);
            const std::string link = shared + "/" + writer.linkName;
            fs::create_symlink(mine, link);
            if (foreign) {
                ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
            }

            const bool written = writer.write(shared);
            unsetenv("PUTTYSESSIONS");
            const std::string what = std::string(writer.what) + (foreign ? ", foreign" : ", ours");
            if (!foreign) {
                EXPECT_TRUE(written) << what;
                EXPECT_NE(ReadFile(mine), kPrecious) << what << ": our own link is followed";
                EXPECT_TRUE(IsSymlink(link)) << what;
                continue;
            }
            EXPECT_EQ(ReadFile(mine), kPrecious) << what;
            EXPECT_EQ(ModeOf(mine), 0640u) << what;
            EXPECT_EQ(written, writer.foreignWriteSucceeds) << what;
            EXPECT_EQ(IsSymlink(link), !writer.foreignWriteSucceeds) << what;
            if (writer.foreignWriteSucceeds) {
                EXPECT_EQ(ModeOf(link), 0600u) << what << ": a new private file";
            }
        }
    }
}

} // namespace
