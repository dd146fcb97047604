// The platform services as every backend provides them: the same cases run against
// the POSIX backend natively and against the Windows backend under Wine.

#include "platform/atom.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/mutex.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/protect.h"
#include "platform/registry.h"
#include "support/session_keys.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::ProfileFile;
using platform::Registry;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

// --- profile files: reading ------------------------------------------------------

struct ProfileReadCase {
    const char* what;
    std::string content; // the file; nullptr-like "\x01" means no file at all
    const char* section;
    const char* key;
    const char* defaultValue;
    std::string expected;
};

const std::string kNoFile = "\x01";

// What GetPrivateProfileString gives for each file; our own reader must agree.
const ProfileReadCase kProfileReads[] = {
    {"section and key ignore case", "[Program]\nPutty=x\n", "PROGRAM", "putty", "d", "x"},
    {"blanks around key and value", "[P]\n  Key \t=  value \t\n", "P", "Key", "d", "value"},
    {"blanks inside a value stay", "[P]\nKey=a  b\n", "P", "Key", "d", "a  b"},
    {"blanks inside a key", "[P]\nKey Name=v\n", "P", "key name", "d", "v"},
    {"blanks around a section name", "[ P ]\nKey=v\n", "P", "Key", "d", "v"},
    {"blanks before a section header", "  [P]\nKey=v\n", "P", "Key", "d", "v"},
    {"double quotes stripped", "[P]\nKey=\"q\"\n", "P", "Key", "d", "q"},
    {"single quotes stripped", "[P]\nKey='q'\n", "P", "Key", "d", "q"},
    {"blanks inside quotes stay", "[P]\nKey=\" q \"\n", "P", "Key", "d", " q "},
    {"blanks outside quotes go", "[P]\nKey=  \"q\"  \n", "P", "Key", "d", "q"},
    {"only one pair of quotes", "[P]\nKey=\"\"q\"\"\n", "P", "Key", "d", "\"q\""},
    {"mixed quotes stay", "[P]\nKey=\"q'\n", "P", "Key", "d", "\"q'"},
    {"an opening quote alone stays", "[P]\nKey=\"open\n", "P", "Key", "d", "\"open"},
    {"a lone quote stays", "[P]\nKey=\"\n", "P", "Key", "d", "\""},
    {"quotes inside stay", "[P]\nKey=a \"b\" c\n", "P", "Key", "d", "a \"b\" c"},
    {"an empty pair of quotes", "[P]\nKey=\"\"\n", "P", "Key", "d", ""},
    {"an empty value is not the default", "[P]\nKey=\n", "P", "Key", "d", ""},
    {"'=' inside a value", "[P]\nKey=a=b\n", "P", "Key", "d", "a=b"},
    {"the first of two keys", "[P]\nKey=1\nkey=2\n", "P", "Key", "d", "1"},
    {"the first of two sections", "[P]\nKey=1\n[p]\nKey=2\n", "P", "Key", "d", "1"},
    {"a key of the second header only", "[P]\nA=1\n[p]\nKey=2\n", "P", "Key", "d", "d"},
    {"CRLF line ends", "[P]\r\nKey=v\r\nNext=w\r\n", "P", "Key", "d", "v"},
    {"no final line end", "[P]\nKey=v", "P", "Key", "d", "v"},
    {"blank lines inside the section", "[P]\n\n\nKey=v\n", "P", "Key", "d", "v"},
    {"a key before any section", "Key=v\n[P]\n", "P", "Key", "d", "d"},
    {"a comment is no key", "[P]\n;Key=v\n", "P", "Key", "d", "d"},
    {"a key of another section", "[Q]\nKey=v\n[P]\n", "P", "Key", "d", "d"},
    {"a missing key", "[P]\nOther=v\n", "P", "Key", "dflt", "dflt"},
    {"the default loses trailing spaces", "[P]\n", "P", "Key", "dflt  ", "dflt"},
    {"but not a trailing tab", "[P]\n", "P", "Key", "dflt \t", "dflt \t"},
    {"the default keeps leading blanks", "[P]\n", "P", "Key", "  dflt", "  dflt"},
    {"the default loses its quotes", "[P]\n", "P", "Key", "\"dflt\"", "dflt"},
    {"spaces after the default's quotes", "[P]\n", "P", "Key", "'dflt'  ", "dflt"},
    {"a missing section", "[Q]\nKey=v\n", "P", "Key", "d", "d"},
    {"a missing file", kNoFile, "P", "Key", "d", "d"},
    {"a value of 2047 bytes", "[P]\nKey=" + std::string(2047, 'v') + "\n", "P", "Key", "d",
     std::string(2047, 'v')},
    {"a value of 2048 bytes is cut", "[P]\nKey=" + std::string(2048, 'v') + "\n", "P", "Key", "d",
     std::string(2047, 'v')},
    {"a value of 5000 bytes is cut", "[P]\nKey=" + std::string(5000, 'v') + "\nNext=w\n", "P",
     "Key", "d", std::string(2047, 'v')},
    {"a quoted value of 3000 bytes", "[P]\nKey=\"" + std::string(3000, 'v') + "\"\n", "P", "Key",
     "d", std::string(2047, 'v')},
    {"text after a section's bracket", "[P] note\nKey=v\n", "P", "Key", "d", "v"},
    {"an unclosed section header is no header", "[P\nKey=v\n", "P", "Key", "d", "d"},
    {"a key line without '='", "[P]\nKey\n", "P", "Key", "d", "d"},
    {"a ';' inside a value", "[P]\nKey=a ;b\n", "P", "Key", "d", "a ;b"},
    {"bytes above 0x7F stay", "[P]\nKey=caf\xE9 \xC3\xA9\n", "P", "Key", "d", "caf\xE9 \xC3\xA9"},
};

TEST(ProfileContract, ReadsAsGetPrivateProfileStringDoes) {
    TestHome home;
    int n = 0;
    for (const auto& c : kProfileReads) {
        const std::string path = home.root() + "/read" + std::to_string(++n) + ".ini";
        if (c.content != kNoFile)
            WriteFile(path, c.content);
        EXPECT_EQ(ProfileFile(path).ReadString(c.section, c.key, c.defaultValue), c.expected)
            << c.what;
    }
}

// --- profile files: writing ------------------------------------------------------

TEST(ProfileContract, WritesCreateTheFileAndKeepEveryOtherLine) {
    TestHome home;
    const std::string path = home.root() + "/Quorvel.ini";
    ProfileFile ini(path);
    ini.WriteString("PROGRAM", "PUTTY", "C:\\Program Files\\PuTTY\\putty.exe");
    ini.WriteInteger("LOCATION", "Width", -162);
    ini.WriteBool("S-OPTION", "AutoLogin", true);
    EXPECT_EQ(ini.ReadString("program", "putty", ""), "C:\\Program Files\\PuTTY\\putty.exe");
    EXPECT_EQ(ini.ReadInteger("location", "WIDTH", 0), -162);
    EXPECT_TRUE(ini.ReadBool("s-option", "autologin", false));

    WriteFile(path, "; kept comment\n[PROGRAM]\nPUTTY=old\nUnknown=keep me\n[Other]\nX=1\n");
    ini.WriteString("program", "putty", "new");
    ini.WriteString("Program", "Added", "a");
    ini.WriteString("Fresh", "Key", "k");
    EXPECT_EQ(ini.ReadString("PROGRAM", "PUTTY", ""), "new");
    EXPECT_EQ(ini.ReadString("PROGRAM", "Unknown", ""), "keep me");
    EXPECT_EQ(ini.ReadString("PROGRAM", "Added", ""), "a");
    EXPECT_EQ(ini.ReadString("Other", "X", ""), "1");
    EXPECT_EQ(ini.ReadString("Fresh", "Key", ""), "k");
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("; kept comment", 0), 0u) << text;
    EXPECT_EQ(text.find("old"), std::string::npos) << text;
    EXPECT_EQ(text.find("PUTTY=new"), text.find("PUTTY")) << "the key keeps its spelling";
    EXPECT_LT(text.find("Added=a"), text.find("[Other]")) << "a new key joins its section";
}

TEST(ProfileContract, RefusedWritesRaiseUnableToWrite) {
    TestHome home;
    const std::string path = home.root() + "/Quorvel.ini";
    WriteFile(path, "[A]\nx=1\n");
    struct Case {
        const char* what;
        std::string path, section, key, value;
    } cases[] = {
        {"a missing directory", home.root() + "/no/such/dir/Quorvel.ini", "A", "x", "2"},
        {"LF in the value", path, "A", "x", "a\nb"},
        {"CR in the value", path, "A", "x", "a\rb"},
        {"LF in the key", path, "A", "x\ny", "2"},
        {"LF in the section", path, "A\nB", "x", "2"},
        {"'=' in the key", path, "A", "x=y", "2"},
        // The file would keep only what comes before it (Windows cuts the text there).
        {"NUL in the value", path, "A", "x", std::string("a\0b", 3)},
        {"NUL in the key", path, "A", std::string("x\0y", 3), "2"},
        {"NUL in the section", path, std::string("A\0B", 3), "x", "2"},
    };
    for (const auto& c : cases) {
        try {
            ProfileFile(c.path).WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << c.what << ": the write was not refused";
        } catch (const platform::Error& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + c.path) << c.what;
        }
    }
    EXPECT_EQ(ReadFile(path), "[A]\nx=1\n");
}

// --- the registry ------------------------------------------------------------------

using testing_support::KeyPath;
using testing_support::kSessionsKey;

class RegistryContract : public ::testing::Test {
protected:
    // A session key with `values` written in order.
    void MakeSession(const std::string& keyName,
                     const std::vector<std::pair<std::string, std::string>>& values) {
        Registry writer;
        ASSERT_TRUE(writer.OpenKey(KeyPath(keyName), true)) << keyName;
        for (const auto& [name, value] : values)
            writer.WriteString(name, value);
    }

    TestHome home;
    Registry registry;
};

TEST_F(RegistryContract, OpensCreatesAndClosesKeys) {
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(registry.KeyExists(kSessionsKey));
    EXPECT_FALSE(registry.OpenKey(kSessionsKey, false));
    EXPECT_FALSE(registry.HasCurrentKey());

    ASSERT_TRUE(registry.OpenKey(kSessionsKey, true));
    EXPECT_TRUE(registry.HasCurrentKey());
    EXPECT_TRUE(registry.KeyExists(kSessionsKey));

    // Relative paths start at the open key; a failed open keeps it open.
    EXPECT_FALSE(registry.OpenKey("web", false));
    EXPECT_TRUE(registry.HasCurrentKey());
    ASSERT_TRUE(registry.OpenKey("web", true));
    EXPECT_TRUE(registry.KeyExists(KeyPath("web")));
    EXPECT_TRUE(registry.OpenKey(kSessionsKey, false)) << "absolute from an open key";

    registry.CloseKey();
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_TRUE(registry.OpenKey("Software\\SimonTatham\\PuTTY\\Sessions\\web", false))
        << "relative to the root when no key is open";
    EXPECT_TRUE(registry.OpenKey(kSessionsKey + "\\", false)) << "a trailing backslash";
    EXPECT_FALSE(registry.KeyExists(KeyPath("missing")));
}

TEST_F(RegistryContract, StringsComeBackAsWritten) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"HostName", "10.0.0.5"},
        {"WinTitle", "say \"hi\" to C:\\Temp\\ = 'ok'"},
        {"Empty", ""},
        {"Blanks", "  both ends  "},
        {"Latin", "caf\xE9"},
        {"UserPW", std::string(platform::kProtectedMarker) + "abc+/="},
    };
    MakeSession("s", values);
    ASSERT_TRUE(registry.OpenKey(KeyPath("s"), false));
    for (const auto& [name, value] : values)
        EXPECT_EQ(registry.ReadString(name), value) << name;
    EXPECT_EQ(registry.ReadString("Missing"), "");

    registry.WriteString("HostName", "changed");
    EXPECT_EQ(registry.ReadString("HostName"), "changed");
    // Windows and the POSIX files keep the stored order; Wine sorts by name.
    std::vector<std::string> expected, names = registry.GetValueNames();
    for (const auto& value : values)
        expected.push_back(value.first);
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected) << "a rewrite adds no second value";
}

TEST_F(RegistryContract, KeyNamesComeInTheRegistrysOrder) {
    for (const char* name : {"Zed", "alpha", "Bob", "%2Ehidden", "it's", "a%20b", "caf%E9"})
        MakeSession(name, {{"HostName", name}});
    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    EXPECT_EQ(registry.GetKeyNames(), (std::vector<std::string>{"%2Ehidden", "a%20b", "alpha",
                                                                "Bob", "caf%E9", "it's", "Zed"}));
    ASSERT_TRUE(registry.OpenKey("Bob", false));
    EXPECT_TRUE(registry.GetKeyNames().empty());
}

TEST_F(RegistryContract, MoveCopiesOrRenamesButNeverOverwrites) {
    const std::vector<std::pair<std::string, std::string>> web = {
        {"Present", "1"}, {"HostName", "web"}, {"UserName", "root"}};
    MakeSession("web", web);
    MakeSession("other", {{"HostName", "other"}});

    registry.MoveKey(KeyPath("web"), KeyPath("web%20copy"), false);
    for (const char* key : {"web", "web%20copy"}) {
        ASSERT_TRUE(registry.OpenKey(KeyPath(key), false)) << key;
        for (const auto& [name, value] : web)
            EXPECT_EQ(registry.ReadString(name), value) << key << ' ' << name;
        EXPECT_EQ(registry.GetValueNames().size(), web.size()) << key;
    }

    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    registry.MoveKey("web%20copy", "it's", true); // relative to the open key
    EXPECT_FALSE(registry.KeyExists(KeyPath("web%20copy")));
    ASSERT_TRUE(registry.OpenKey(KeyPath("it's"), false));
    EXPECT_EQ(registry.ReadString("UserName"), "root");

    registry.MoveKey(KeyPath("web"), KeyPath("other"), true);
    ASSERT_TRUE(registry.OpenKey(KeyPath("other"), false));
    EXPECT_EQ(registry.ReadString("HostName"), "other");
    EXPECT_EQ(registry.GetValueNames().size(), 1u);
    EXPECT_TRUE(registry.KeyExists(KeyPath("web"))) << "a refused rename keeps its source";

    registry.MoveKey(KeyPath("missing"), KeyPath("new"), false);
    EXPECT_FALSE(registry.KeyExists(KeyPath("new")));
}

TEST_F(RegistryContract, DeleteSaysWhetherItDeleted) {
    MakeSession("it's", {{"HostName", "a"}});
    MakeSession("keep", {{"HostName", "b"}});
    EXPECT_TRUE(registry.DeleteKey(KeyPath("it's")));
    EXPECT_FALSE(registry.KeyExists(KeyPath("it's")));
    EXPECT_FALSE(registry.DeleteKey(KeyPath("it's")));
    EXPECT_TRUE(registry.KeyExists(KeyPath("keep")));
}

TEST_F(RegistryContract, WriteWithoutAnOpenKeyIsRefused) {
    try {
        registry.WriteString("HostName", "h");
        ADD_FAILURE() << "not refused";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'HostName'");
    }
}

// --- data protection -------------------------------------------------------------

TEST(ProtectContract, RoundTripInOnePrintableLine) {
    TestHome home;
    const std::string secrets[] = {"s3cret p@ss", "", std::string("nul\0byte", 8), "caf\xE9",
                                   std::string(1000, 'x')};
    for (const auto& secret : secrets) {
        const std::string stored = platform::Protect(secret);
        EXPECT_TRUE(platform::IsProtected(stored));
        EXPECT_EQ(stored.rfind(platform::kProtectedMarker, 0), 0u);
        for (const char c : stored)
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << "printable ASCII in one line: " << stored;
        if (secret.size() > 3) {
            EXPECT_EQ(stored.find(secret), std::string::npos);
        }
        EXPECT_EQ(platform::Unprotect(stored), secret);
    }
}

TEST(ProtectContract, PlainOrDamagedValuesGiveNothing) {
    TestHome home;
    const std::string marker = platform::kProtectedMarker;
    const std::string good = platform::Protect("secret");
    std::string flipped = good;
    flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        "secret",
        "",
        marker.substr(0, marker.size() - 1),
        marker,
        marker + "!!!!",
        marker + "AAAA",
        good.substr(0, good.size() - 8), // truncated
        good + "AAAA",                   // trailing data
        good.substr(0, 12) + " " + good.substr(12),
        flipped, // the end of the form: the authentication code
    };
    for (const auto& stored : cases)
        EXPECT_EQ(platform::Unprotect(stored), std::nullopt) << stored;
    EXPECT_FALSE(platform::IsProtected("secret"));
}

// --- atoms and the named mutex ---------------------------------------------------

TEST(GlobalAtom, NamesShareOneCountedAtomRegardlessOfCase) {
    const std::uint16_t atom = platform::GlobalAddAtom("Quorvel_HOTKEY");
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(platform::GlobalAddAtom("QUORVEL_hotkey"), atom);
    const std::uint16_t other = platform::GlobalAddAtom("Other");
    EXPECT_NE(other, atom);

    // Two references were taken; the name keeps its atom until both are gone.
    platform::GlobalDeleteAtom(atom);
    EXPECT_EQ(platform::GlobalAddAtom("Quorvel_HOTKEY"), atom);
    platform::GlobalDeleteAtom(atom);
    platform::GlobalDeleteAtom(atom);
    // Freed, the number goes to the next name that asks.
    EXPECT_EQ(platform::GlobalAddAtom("Newcomer"), atom);
    platform::GlobalDeleteAtom(atom);
    platform::GlobalDeleteAtom(other);
}

TEST(GlobalAtom, EmptyNameGetsNoAtom) {
    EXPECT_EQ(platform::GlobalAddAtom(""), 0);
}

TEST(NamedMutex, SecondClaimSeesTheFirstUntilItIsReleased) {
    TestHome home;
    platform::NamedMutex first = platform::NamedMutex::Claim("quorvel");
    ASSERT_TRUE(first.owned());
    EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").alreadyExisted());
    // Names are compared exactly: another executable name is another mutex.
    EXPECT_TRUE(platform::NamedMutex::Claim("Quorvel").owned());

    first.Release();
    EXPECT_FALSE(first.owned());
    EXPECT_TRUE(platform::NamedMutex::Claim("quorvel").owned());
}

// --- files and processes ---------------------------------------------------------

TEST(ReplaceFileContract, WholeContentOrNothing) {
    TestHome home;
    const std::string path = home.root() + "/putty.reg";
    const std::string content = std::string("first\r\nline\0two", 15);
    EXPECT_TRUE(platform::ReplaceFile(path, content));
    EXPECT_EQ(ReadFile(path), content);
    EXPECT_TRUE(platform::ReplaceFile(path, "second"));
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_FALSE(platform::ReplaceFile(home.root() + "/missing/dir/putty.reg", "x"));
}

TEST(ProcessContract, MissingProgramIsNotStarted) {
    TestHome home;
    const std::string missing = home.root() + "/no-such-program";
    EXPECT_FALSE(platform::StartProcess({"\"" + missing + "\" -load web", {missing}, ""}));
}

} // namespace
