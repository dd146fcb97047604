// Which settings file a copy trusts: the one beside itself only for a portable copy in a
// place of the user's own, the user's settings directory for an installed copy and
// wherever someone else could have put or changed the file.

#include "platform/ownership.h"
#include "platform/settings_path.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#endif

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

// `dir` in the platform's own form, ending in its separator, as the program sees its
// executable's directory.
std::string AsDirectory(const fs::path& dir) {
    return fs::path(dir).make_preferred().string() + char(fs::path::preferred_separator);
}

TEST(SettingsPath, PortableCopyInTheUsersOwnDirectoryKeepsItsSettingsBesideItself) {
    TestHome home;
    const fs::path dir = fs::path(home.root()) / "portable";
    fs::create_directories(dir);
    EXPECT_EQ(platform::OwnershipOf(dir.string()), platform::Ownership::User);
    EXPECT_FALSE(platform::IsInstalledCopy(AsDirectory(dir)));
    EXPECT_TRUE(platform::SettingsBesideExecutable(AsDirectory(dir), "Quorvel.ini"));
    WriteFile((dir / "Quorvel.ini").string(), "[PROGRAM]\nPUTTY=putty\n");
    EXPECT_TRUE(platform::SettingsBesideExecutable(AsDirectory(dir), "Quorvel.ini"));
}

TEST(SettingsPath, UserSettingsDirectoryIsMadeWhenMissing) {
    TestHome home;
    const std::string dir = platform::UserSettingsDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(dir.back() == '/' || dir.back() == '\\') << dir;
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
#ifndef _WIN32
    EXPECT_EQ(dir, home.root() + "/config/quorvel/");
#endif
}

#ifdef _WIN32

fs::path ShortName(const std::string& path) {
    char buffer[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    EXPECT_TRUE(length > 0 && length < MAX_PATH);
    return std::string(buffer, length);
}

// A per-machine install goes under Program Files, the per-user one under the user's
// local application data; the zip may be unpacked anywhere of the user's.
TEST(SettingsPath, CopyUnderProgramFilesKeepsItsSettingsInTheUsersAppData) {
    TestHome home;
    const char* programFiles = std::getenv("ProgramFiles");
    const char* localAppData = std::getenv("LOCALAPPDATA");
    ASSERT_TRUE(programFiles && localAppData);
    struct Case {
        const char* what;
        fs::path dir;
        bool installed;
    } cases[] = {
        {"per machine", fs::path(programFiles) / "Quorvel", true},
        {"per machine, named through its short name", ShortName(programFiles) / "Quorvel", true},
        {"per user", fs::path(localAppData) / "Programs" / "Quorvel", false},
        {"unpacked zip", fs::path(home.root()) / "Downloads" / "quorvel-x64", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(c.dir);
        WriteFile((c.dir / "Quorvel.ini").string(), "[PROGRAM]\nPUTTY=putty\n");
        EXPECT_EQ(platform::IsInstalledCopy(AsDirectory(c.dir)), c.installed);
        EXPECT_EQ(platform::SettingsBesideExecutable(AsDirectory(c.dir), "Quorvel.ini"),
                  !c.installed);
        fs::remove_all(c.dir);
    }
    const std::string appData = std::getenv("APPDATA");
    EXPECT_EQ(platform::UserSettingsDirectory(), appData + "\\Quorvel\\");
}

// A folder others may change (here: Everyone may add and change files) is not the
// user's own, whoever made it: the file there could be anyone's.
TEST(SettingsPath, FolderOthersMayChangeHoldsNoSettings) {
    TestHome home;
    const fs::path dir = fs::path(home.root()) / "shared";
    fs::create_directories(dir);
    WriteFile((dir / "Quorvel.ini").string(), "[PROGRAM]\nPUTTY=putty\n");
    PSID everyone = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidA("S-1-1-0", &everyone));
    EXPLICIT_ACCESS_A grant{};
    grant.grfAccessPermissions = GENERIC_ALL;
    grant.grfAccessMode = GRANT_ACCESS;
    grant.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    grant.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    grant.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclA(1, &grant, nullptr, &acl), ERROR_SUCCESS);
    const std::string path = dir.string();
    ASSERT_EQ(SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr),
              ERROR_SUCCESS);
    LocalFree(acl);
    LocalFree(everyone);
    EXPECT_EQ(platform::OwnershipOf(path), platform::Ownership::Shared);
    EXPECT_FALSE(platform::SettingsBesideExecutable(AsDirectory(dir), "Quorvel.ini"));
}

#else

// What `cmake --install` and the Debian package lay out: bin/ and share/quorvel/ side by
// side. A copy there never writes beside itself, for root neither, who could.
TEST(SettingsPath, InstalledCopyKeepsItsSettingsInTheUsersConfig) {
    TestHome home;
    const fs::path prefix = fs::path(home.root()) / "prefix";
    fs::create_directories(prefix / "bin");
    WriteFile((prefix / "bin" / "Quorvel.ini").string(), "[PROGRAM]\nPUTTY=putty\n");
    EXPECT_TRUE(platform::SettingsBesideExecutable(AsDirectory(prefix / "bin"), "Quorvel.ini"))
        << "without the marker it is a portable copy";
    WriteFile((prefix / "share" / "quorvel" / "installed").string(), "");
    EXPECT_TRUE(platform::IsInstalledCopy(AsDirectory(prefix / "bin")));
    EXPECT_FALSE(platform::SettingsBesideExecutable(AsDirectory(prefix / "bin"), "Quorvel.ini"));
}

#endif

} // namespace
