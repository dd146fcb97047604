// Writes that find no room: a full tmpfs (where this user may mount one) and a file-size
// limit. Each refusal raises the store's own message and leaves the old file as it was,
// with no temporary file behind.

#include "platform/error.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "support/full_disk.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using testing_support::FileSizeLimit;
using testing_support::ReadFile;
using testing_support::SmallTmpfs;
using testing_support::TestHome;
using testing_support::WriteFile;

// Every file in `dir` with its content.
std::map<std::string, std::string> Contents(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

std::string Raised(const std::function<void()>& write) {
    try {
        write();
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "nothing raised";
}

class FullDisk : public ::testing::TestWithParam<const char*> {
protected:
    // Makes `dir` full in the way of the case; false when this system cannot.
    bool MakeFull(const std::string& dir, const std::map<std::string, std::string>& files) {
        if (std::string(GetParam()) == "tmpfs") {
            m_tmpfs = std::make_unique<SmallTmpfs>(dir, 64 * 1024);
            if (!m_tmpfs->mounted())
                return false;
        }
        for (const auto& [name, content] : files)
            WriteFile(dir + "/" + name, content);
        if (m_tmpfs)
            m_tmpfs->Fill();
        else
            m_limit = std::make_unique<FileSizeLimit>(0);
        return true;
    }

    TestHome home;

private:
    std::unique_ptr<SmallTmpfs> m_tmpfs;
    std::unique_ptr<FileSizeLimit> m_limit;
};

TEST_P(FullDisk, SettingsWriteIsRefusedAndTheOldFileStays) {
    const std::string dir = home.root() + "/app";
    const std::string path = dir + "/Quorvel.ini";
    if (!MakeFull(dir, {{"Quorvel.ini", "[PROGRAM]\nPUTTY=/usr/bin/putty\n"}}))
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const auto before = Contents(dir);
    EXPECT_EQ(Raised([&] { platform::ProfileFile(path).WriteString("LOCATION", "Width", "640"); }),
              "Unable to write to " + path);
    EXPECT_EQ(Contents(dir), before);
}

TEST_P(FullDisk, SessionWriteIsRefusedAndTheSessionStays) {
    const std::string content = "HostName=127.0.0.1\nUserName=root\n";
    if (!MakeFull(home.sessionsDir(), {{"web", content}}))
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const auto before = Contents(home.sessionsDir());
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\SimonTatham\\PuTTY\\Sessions\\web", false));
    EXPECT_EQ(Raised([&] { registry.WriteString("UserName", "administrator"); }),
              "Failed to set data for 'UserName'");
    EXPECT_EQ(Contents(home.sessionsDir()), before);
    EXPECT_EQ(registry.ReadString("UserName"), "root");
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDisk, ::testing::Values("tmpfs", "file size limit"),
                         [](const auto& info) {
                             return std::string(info.param) == "tmpfs" ? "Tmpfs" : "FileSizeLimit";
                         });

} // namespace
