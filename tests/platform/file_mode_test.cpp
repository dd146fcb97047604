// Who may read what our writes leave: the export, the settings file and the temporary
// file on the way, in a directory of the user's own and in one another user shares.

#include "other_process.h"
#include "platform/error.h"
#include "platform/key_export.h"
#include "platform/posix/file_util.h"
#include "platform/profile.h"
#include "support/test_home.h"
#include "support/write_refusal.h"

#include <dirent.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform_tests::kNobody;
using platform_tests::ModeOf;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

const std::string kSessionsKey = "\\Software\\SimonTatham\\PuTTY\\Sessions";
const std::string kSecretSession = "HostName=db\nProxyPassword=hunter2\n";

// The names in `dir` of our own temporary files.
std::vector<std::string> TempFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (platform::posix::IsOwnTempFileName(entry.path().filename().string()))
            found.push_back(entry.path().string());
    return found;
}

// Notes the mode of every temporary file of ours in `dir` at the moment its content
// is complete and it is about to be put in place.
class TempModeWatch {
public:
    explicit TempModeWatch(std::string dir)
        : m_dir(std::move(dir)) {
        platform::posix::SetBeforeCommitHook([this] {
            for (const std::string& temp : TempFiles(m_dir))
                modes.push_back(ModeOf(temp));
        });
    }
    ~TempModeWatch() { platform::posix::SetBeforeCommitHook(nullptr); }
    TempModeWatch(const TempModeWatch&) = delete;
    TempModeWatch& operator=(const TempModeWatch&) = delete;

    std::vector<unsigned> modes;

private:
    std::string m_dir;
};

bool Export(const std::string& path) {
    return platform::ExportKey(path, kSessionsKey).written;
}

bool WriteSettings(const std::string& path) {
    try {
        platform::ProfileFile(path).WriteString("PROGRAM", "PUTTY", "/usr/bin/putty");
        return true;
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + path);
        return false;
    }
}

struct ModeCase {
    const char* what;
    const char* fileName;
    std::function<bool(const std::string&)> write;
    int earlierMode; // of a file of ours already there; -1 for none
    unsigned finalMode;
};

// The file written ends with the mode the user gave it (or a private one, or the
// umask's for a new settings file), and its temporary file is private until then.
TEST(WriteModes, TemporaryFileIsPrivateAndOnlyOurOwnFileKeepsItsMode) {
    const mode_t savedUmask = umask(022);
    const ModeCase cases[] = {
        {"a new export", "putty.reg", Export, -1, 0600},
        {"an export over our own readable file", "putty.reg", Export, 0644, 0644},
        {"a new settings file", "Quorvel.ini", WriteSettings, -1, 0644},
        {"our own private settings file", "Quorvel.ini", WriteSettings, 0600, 0600},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestHome home;
        WriteFile(home.sessionsDir() + "/db", kSecretSession);
        const std::string dir = home.root() + "/out";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + c.fileName;
        if (c.earlierMode >= 0) {
            WriteFile(path, "");
            ASSERT_EQ(chmod(path.c_str(), mode_t(c.earlierMode)), 0);
        }
        TempModeWatch watch(dir);
        EXPECT_TRUE(c.write(path));
        EXPECT_EQ(watch.modes, std::vector<unsigned>{0600u});
        EXPECT_EQ(ModeOf(path), c.finalMode);
        EXPECT_TRUE(TempFiles(dir).empty());
    }
    umask(savedUmask);
}

// Another user left a file everyone may read and write where ours goes, in a directory
// everyone may write: our sessions (with their passwords) must not end up in a file
// that user, or anyone, can read. Nothing is written, their file stays as it was.
TEST(WriteModes, AnotherUsersFileIsNeverWrittenInto) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user's needs root to make";
    const struct {
        const char* what;
        const char* fileName;
        std::function<bool(const std::string&)> write;
    } writers[] = {{"the export", "putty.reg", Export},
                   {"the settings file", "Quorvel.ini", WriteSettings}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        TestHome home;
        WriteFile(home.sessionsDir() + "/db", kSecretSession);
        const std::string shared = home.root() + "/shared";
        std::filesystem::create_directories(shared);
        ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
        const std::string path = shared + "/" + writer.fileName;
        WriteFile(path, "theirs");
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);

        EXPECT_FALSE(writer.write(path));
        EXPECT_EQ(ReadFile(path), "theirs");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        EXPECT_TRUE(TempFiles(shared).empty());
    }
}

} // namespace
