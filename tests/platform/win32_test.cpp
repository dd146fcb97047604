// What is particular to the Windows backend, under Wine: registry value types and how
// a move carries them, key names that ignore case, read-only files, and DPAPI's
// stored form. WinExec is
// tried with PuTTY's command line in tests/launch.

#include "platform/error.h"
#include "platform/file.h"
#include "platform/protect.h"
#include "platform/registry.h"
#include "support/session_keys.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

// windows.h maps this name onto ReplaceFileA; here it is the platform's own.
#undef ReplaceFile

using platform::Registry;
using testing_support::TestHome;

namespace {

using testing_support::kSessionsKey;

struct RawValue {
    std::string name;
    DWORD type;
    std::string data;
};

// Values as other programs store them, written with the system's own call.
void SetRaw(const std::string& keyPath, const RawValue& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.substr(1).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, value.name.empty() ? nullptr : value.name.c_str(), 0, value.type,
                             reinterpret_cast<const BYTE*>(value.data.data()),
                             static_cast<DWORD>(value.data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The type and bytes stored, or nothing when the value is missing.
std::optional<RawValue> GetRaw(const std::string& keyPath, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.substr(1).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<RawValue> result;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
        result = RawValue{name, type, data};
    }
    RegCloseKey(key);
    return result;
}

const std::string kDword("\x16\x00\x00\x00", 4);
const std::string kQword("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

// One of each kind a session key may meet.
const std::vector<RawValue> kMixedValues = {
    {"", REG_SZ, std::string("the default\0", 12)},
    {"HostName", REG_SZ, std::string("web\0", 4)},
    {"Shell", REG_EXPAND_SZ, std::string("%ComSpec% /k\0", 13)},
    {"PortNumber", REG_DWORD, kDword},
    {"Blob", REG_BINARY, std::string("\x00\xff\x10", 3)},
    {"List", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
    {"Big", REG_QWORD, kQword},
    {"Odd", REG_NONE, std::string("xy", 2)},
    {"NoData", REG_BINARY, ""},
    {"EmptyText", REG_SZ, ""},
};

TEST(Win32Registry, TextTypesReadAsTextOthersRaise) {
    TestHome home;
    const std::string key = kSessionsKey + "\\mixed";
    for (const auto& value : kMixedValues)
        SetRaw(key, value);
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(key, false));
    EXPECT_EQ(registry.ReadString(""), "the default");
    EXPECT_EQ(registry.ReadString("HostName"), "web");
    EXPECT_EQ(registry.ReadString("Shell"), "%ComSpec% /k") << "taken as stored, not expanded";
    EXPECT_EQ(registry.ReadString("NoData"), "") << "a value without data reads empty";
    EXPECT_EQ(registry.ReadString("EmptyText"), "");
    for (const char* name : {"PortNumber", "Blob", "List", "Big", "Odd"}) {
        try {
            registry.ReadString(name);
            ADD_FAILURE() << name << " read as text";
        } catch (const platform::Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Invalid data type for '" + std::string(name) + "'");
        }
    }
}

TEST(Win32Registry, WriteStoresTextWithItsTerminatingZero) {
    TestHome home;
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kSessionsKey + "\\s", true));
    registry.WriteString("HostName", "h");
    registry.WriteString("Lines", "a\r\nb"); // the registry holds any text
    const auto host = GetRaw(kSessionsKey + "\\s", "HostName");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(host->data, std::string("h\0", 2));
    EXPECT_EQ(registry.ReadString("Lines"), "a\r\nb");
}

TEST(Win32Registry, MoveKeepsTypesCopiesSubkeysAndDeletesDepthFirst) {
    TestHome home;
    const std::string source = kSessionsKey + "\\src";
    for (const auto& value : kMixedValues)
        SetRaw(source, value);
    SetRaw(source + "\\sub", {"Inner", REG_DWORD, kDword});
    SetRaw(source + "\\sub\\deeper", {"Leaf", REG_SZ, std::string("leaf\0", 5)});

    Registry registry;
    registry.MoveKey(source, kSessionsKey + "\\dst", true);
    EXPECT_FALSE(registry.KeyExists(source)) << "the source, subkeys and all, is gone";

    const std::string target = kSessionsKey + "\\dst";
    for (const auto& value : kMixedValues) {
        const auto copied = GetRaw(target, value.name);
        if (value.data.empty()) {
            EXPECT_FALSE(copied) << "'" << value.name << "' has no data and is not copied";
            continue;
        }
        ASSERT_TRUE(copied) << value.name;
        const bool keepsType = value.type == REG_SZ || value.type == REG_EXPAND_SZ ||
                               value.type == REG_DWORD || value.type == REG_BINARY;
        EXPECT_EQ(copied->type, keepsType ? value.type : static_cast<DWORD>(REG_NONE))
            << value.name;
        EXPECT_EQ(copied->data, value.data) << value.name;
    }
    const auto inner = GetRaw(target + "\\sub", "Inner");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->type, static_cast<DWORD>(REG_DWORD));
    const auto leaf = GetRaw(target + "\\sub\\deeper", "Leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->data, std::string("leaf\0", 5));

    EXPECT_TRUE(registry.DeleteKey(target));
    EXPECT_FALSE(registry.KeyExists(target));
}

TEST(Win32Registry, KeyNamesIgnoreCase) {
    TestHome home;
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kSessionsKey + "\\Web", true));
    EXPECT_TRUE(registry.KeyExists(kSessionsKey + "\\WEB"));
    registry.MoveKey(kSessionsKey + "\\Web", kSessionsKey + "\\web", false);
    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    EXPECT_EQ(registry.GetKeyNames(), std::vector<std::string>{"Web"})
        << "a move onto the same name in another case is a move onto an existing key";
}

TEST(Win32Registry, TargetThatCannotBeCreatedRaises) {
    TestHome home;
    SetRaw(kSessionsKey + "\\a", {"HostName", REG_SZ, std::string("a\0", 2)});
    const std::string tooLong = kSessionsKey + "\\" + std::string(300, 'x');
    Registry registry;
    try {
        registry.MoveKey(kSessionsKey + "\\a", tooLong, true);
        ADD_FAILURE() << "not refused";
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to create key " + tooLong);
    }
    EXPECT_TRUE(registry.KeyExists(kSessionsKey + "\\a"));
}

TEST(Win32File, ReadOnlyFileIsRefusedAndNothingIsLeftBeside) {
    TestHome home;
    const std::string dir = home.root() + "/out";
    const std::string path = dir + "/putty.reg";
    testing_support::WriteFile(path, "earlier");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(platform::ReplaceFile(path, "new"));
    EXPECT_EQ(testing_support::ReadFile(path), "earlier");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(platform::ReplaceFile(path, "new"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no temporary file left";
}

TEST(Win32Protect, StoredFormIsDpapisBlobBehindItsOwnMarker) {
    TestHome home;
    const std::string stored = platform::Protect("secret");
    EXPECT_EQ(stored.rfind("QVDP1:", 0), 0u);
    // The POSIX backend's form is told apart, and not taken for DPAPI's.
    EXPECT_FALSE(platform::IsProtected("QVPW1:" + stored.substr(6)));
    EXPECT_EQ(platform::Unprotect("QVPW1:" + stored.substr(6)), std::nullopt);

    // The blob is DPAPI's own: the system opens it without us.
    DWORD size = 0;
    const std::string text = stored.substr(6);
    ASSERT_TRUE(CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr,
                                     nullptr));
    std::string blob(size, '\0');
    ASSERT_TRUE(CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64,
                                     reinterpret_cast<BYTE*>(blob.data()), &size, nullptr,
                                     nullptr));
    DATA_BLOB in{size, reinterpret_cast<BYTE*>(blob.data())};
    DATA_BLOB out{};
    ASSERT_TRUE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.pbData), out.cbData), "secret");
    LocalFree(out.pbData);
}

} // namespace
