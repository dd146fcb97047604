// The sessions in the real registry under Wine: the store's operations, the export
// through the registry editor, and a file written by our POSIX exporter (the golden
// file that reg_export_test.cpp checks it against) imported by the registry editor
// and read back with every value in its type.

#include "listed.h"
#include "platform/error.h"
#include "platform/registry.h"
#include "sessions/reg_export.h"
#include "sessions/session_store.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

using platform::SessionsKey;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

// Runs the registry editor with `arguments` and waits for it; its exit code.
DWORD RunRegedit(const std::string& arguments) {
    std::string line = "regedit.exe " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return ~DWORD(0);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = ~DWORD(0);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code;
}

void WriteSession(const std::string& name, const std::string& host) {
    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey(SessionKeyPath(name), true));
    registry.WriteString("HostName", host);
}

std::string Utf16(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
}

TEST(SessionStoreWin32, ListsMovesAndDeletesSessions) {
    TestHome home;
    WriteSession("Bob's box", "bob");
    WriteSession("web", "web");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Bob's box", "web"}));

    EXPECT_EQ(MoveSession("web", "Bob's box", false), MoveResult::TargetExists);
    EXPECT_EQ(MoveSession("web", "caf\xE9", true), MoveResult::Moved);
    EXPECT_EQ(MoveSession("web", "x", true), MoveResult::SourceMissing);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Bob's box", "caf\xE9"}));
    EXPECT_TRUE(DeleteSession("Bob's box"));
    EXPECT_FALSE(DeleteSession("Bob's box"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"caf\xE9"});
}

// Key names that PuTTY for Windows never writes but a registry may hold: the list
// sorts them as key names and shows each decoded in place, up to a NUL it decodes to.
TEST(SessionListWin32, KeyNamesAreSortedThenDecodedInPlace) {
    TestHome home;
    for (const char* key : {"Bob", "%5Ax", "ab%zzcd"}) {
        platform::Registry registry;
        ASSERT_TRUE(registry.OpenKey(std::string(SessionsKey) + "\\" + key, true)) << key;
    }
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Zx", "ab", "Bob"}));
    EXPECT_TRUE(IsListedSession("ab"));
    EXPECT_FALSE(IsListedSession("ab%zzcd"));
}

TEST(SessionStoreWin32, StoredLoginOfAnotherTypeRaises) {
    TestHome home;
    WriteSession("s", "h");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SessionKeyPath("s").substr(1).c_str(), 0,
                            KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(key, "UserPW", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(key);
    try {
        ReadStoredLogin("s");
        ADD_FAILURE() << "not refused";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'UserPW'");
    }
}

TEST(RegeditExport, SaysWhetherThisRunWroteTheFile) {
    TestHome home;
    const std::string path = home.root() + "/out dir/putty.reg";
    std::filesystem::create_directories(home.root() + "/out dir");
    EXPECT_FALSE(ExportSessions(path).written) << "no sessions key: the editor writes nothing";
    EXPECT_FALSE(std::filesystem::exists(path));

    WriteSession("Bob's box", "bob");
    ASSERT_TRUE(ExportSessions(path).written);
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind(Utf16(u"\uFEFFWindows Registry Editor Version 5.00\r\n"), 0), 0u);
    EXPECT_NE(text.find(Utf16(u"[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions\\"
                              u"Bob's%20box]\r\n\"HostName\"=\"bob\"\r\n")),
              std::string::npos);

    WriteSession("Bob's box", "changed");
    EXPECT_TRUE(ExportSessions(path).written) << "a file replaced by this run";
    EXPECT_NE(ReadFile(path).find(Utf16(u"\"HostName\"=\"changed\"")), std::string::npos);

    // Relative to the current directory, as the program names it.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(home.root());
    EXPECT_TRUE(ExportSessions("./putty.reg").written);
    std::filesystem::current_path(cwd);
    EXPECT_NE(ReadFile(home.root() + "/putty.reg").find(Utf16(u"\"HostName\"=\"changed\"")),
              std::string::npos);

    platform::Registry().DeleteKey(SessionsKey);
    WriteFile(path, "earlier");
    EXPECT_FALSE(ExportSessions(path).written) << "an earlier file this run did not write";
    EXPECT_EQ(ReadFile(path), "earlier");
}

// The sessions of tests/data/sessions-export.reg and the values PuTTY reads only as
// numbers there.
const std::set<std::string> kIntegerValues = {"Present",      "PortNumber",   "LogFileClash",
                                              "TermWidth",    "PingInterval", "ScrollbackLines",
                                              "BellOverloadN"};

TEST(RegeditImport, OurExportArrivesWithEveryValueInItsType) {
    TestHome home;
    ASSERT_EQ(RunRegedit("/S \"" QUORVEL_TEST_DATA "/sessions-export.reg\""), 0u);

    platform::Registry registry;
    ASSERT_TRUE(registry.OpenKey(SessionsKey, false));
    EXPECT_EQ(registry.GetKeyNames(),
              (std::vector<std::string>{"%2Ehidden", "%CE%A9", "a/b", "caf%E9", "it's", "lat%E9",
                                        "web", "Zed%20box"}));

    // Every value of every session: its type, and the text of the strings.
    const std::map<std::string, std::size_t> valueCounts = {
        {"%2Ehidden", 1}, {"%CE%A9", 1}, {"a/b", 1}, {"caf%E9", 13},
        {"it's", 1},      {"lat%E9", 1}, {"web", 6}, {"Zed%20box", 1}};
    for (const auto& [session, count] : valueCounts) {
        ASSERT_TRUE(registry.OpenKey(std::string(SessionsKey) + "\\" + session, false));
        const auto names = registry.GetValueNames();
        EXPECT_EQ(names.size(), count) << session;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                                (std::string(SessionsKey + 1) + "\\" + session).c_str(), 0,
                                KEY_READ, &key),
                  ERROR_SUCCESS);
        for (const auto& name : names) {
            DWORD type = 0;
            RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, nullptr);
            if (kIntegerValues.count(name)) {
                EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << session << ' ' << name;
                EXPECT_THROW(registry.ReadString(name), platform::Error) << name;
            } else {
                EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << session << ' ' << name;
                EXPECT_NO_THROW(registry.ReadString(name)) << name;
            }
        }
        RegCloseKey(key);
    }

    const auto dword = [](const std::string& session, const char* name) {
        DWORD value = 0, size = sizeof value;
        RegGetValueA(HKEY_CURRENT_USER, (std::string(SessionsKey + 1) + "\\" + session).c_str(),
                     name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    };
    EXPECT_EQ(dword("caf%E9", "PortNumber"), 2222u);
    EXPECT_EQ(dword("caf%E9", "LogFileClash"), 0xFFFFFFFFu);
    EXPECT_EQ(dword("caf%E9", "TermWidth"), 80u);
    EXPECT_EQ(dword("caf%E9", "ScrollbackLines"), 0x4876E7FFu);
    EXPECT_EQ(dword("web", "PortNumber"), 23u);

    // Strings in the ANSI code page (Windows-1252 here).
    ASSERT_TRUE(registry.OpenKey(std::string(SessionsKey) + "\\caf%E9", false));
    EXPECT_EQ(registry.ReadString("HostName"), "caf\xE9.example");
    EXPECT_EQ(registry.ReadString("ProxyTelnetCommand"), "connect %host %port\\n");
    EXPECT_EQ(registry.ReadString("WinTitle"), "say \"hi\" to C:\\Temp\\");
    EXPECT_EQ(registry.ReadString("LocalUserName"), "lat\xE9 \x80");
    EXPECT_EQ(registry.ReadString("UserPW"), "QVPW1:abc+/=");
    ASSERT_TRUE(registry.OpenKey(std::string(SessionsKey) + "\\it's", false));
    EXPECT_EQ(registry.ReadString("HostName"), "apostrophe");
    ASSERT_TRUE(registry.OpenKey(std::string(SessionsKey) + "\\web", false));
    EXPECT_EQ(registry.ReadString("UserName"), "root");
}

} // namespace
