// Registry on POSIX: PuTTY for Unix's session directory as the sessions key.

#include "platform/error.h"
#include "platform/posix/file_util.h"
#include "platform/registry.h"
#include "putty_names/file_names.h"
#include "putty_names/key_names.h"
#include "support/plink.h"
#include "support/session_keys.h"
#include "support/test_home.h"
#include "support/write_refusal.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Registry;
using platform_tests::ModeOf;
using platform_tests::PathExists;
using platform_tests::ReadOnly;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

using testing_support::KeyPath;
using testing_support::kSessionsKey;

// --- the directory ------------------------------------------------------------

TEST(SessionsDirectory, ChosenInPuttysOrder) {
    // Tests the POSIX Registry, which maps Windows-style key paths onto one sessions directory
    // holding one file per session in PuTTY's text format. The tests first check how the directory
    // is chosen from environment variables, then how session names, key names and file names are
    // escaped and unescaped. They then check opening, listing, reading, writing, moving and
    // deleting keys, and a file-size limit. A writer is injected through the before-commit hook to
    // check that changes made meanwhile are kept, and the last test has plink load a session
    // written here. Registry keeps a current open key, which relative paths and value calls use.
    struct Case {
        const char* what;
        // nullopt unsets the variable. A non-empty value is joined to the test root, and "" is set
        // as it is, to test the empty case.
        std::optional<std::string> puttySessions, puttyDir, xdg; // relative to the root
        std::vector<std::string> existing;                       // directories made first
        std::string expected;
    } cases[] = {
        {"PUTTYSESSIONS first", "ps", "pd", "x", {"x/putty", "home/.putty"}, "ps"},
        {"then PUTTYDIR", std::nullopt, "pd", "x", {"x/putty", "home/.putty"}, "pd/sessions"},
        {"then an existing XDG dir",
         std::nullopt,
         std::nullopt,
         "x",
         {"x/putty", "home/.putty"},
         "x/putty/sessions"},
        {"XDG dir missing: ~/.config/putty is not looked at",
         std::nullopt,
         std::nullopt,
         "x",
         {"home/.config/putty", "home/.putty"},
         "home/.putty/sessions"},
        {"empty XDG_CONFIG_HOME means ~/.config",
         std::nullopt,
         std::nullopt,
         "",
         {"home/.config/putty", "home/.putty"},
         "home/.config/putty/sessions"},
        {"unset XDG_CONFIG_HOME means ~/.config",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"home/.config/putty"},
         "home/.config/putty/sessions"},
        {"then ~/.putty",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"home/.putty"},
         "home/.putty/sessions"},
    };
    // Each case gets its own TestHome, so directories made for one case are not seen by the next.
    // All three variables are set or unset again on every pass.
    for (const auto& c : cases) {
        TestHome home;
        const std::string root = home.root() + "/";
        // An empty value is not joined to the root, because root plus "" would name a real
        // directory instead of an empty variable.
        const auto set = [&](const char* name, const std::optional<std::string>& value,
                             bool relative) {
            if (!value)
                unsetenv(name);
            else
                setenv(name, (relative && !value->empty() ? root + *value : *value).c_str(), 1);
        };
        set("PUTTYSESSIONS", c.puttySessions, true);
        set("PUTTYDIR", c.puttyDir, true);
        set("XDG_CONFIG_HOME", c.xdg, true);
        for (const auto& dir : c.existing)
            fs::create_directories(root + dir);
        // The expected path is relative to the root: the PUTTYDIR case expects root +
        // "pd/sessions".
        EXPECT_EQ(platform::SessionsDirectory(), root + c.expected) << c.what;
    }
}

TEST(SessionsDirectory, NothingExistsMeansHomeDotPutty) {
    TestHome home;
    unsetenv("PUTTYDIR");
    unsetenv("XDG_CONFIG_HOME");
    const passwd* pw = getpwuid(getuid());
    // /.putty and the password-database home lie outside the test home, so the test skips rather
    // than depend on whether they exist.
    if (PathExists("/.putty") || (pw && PathExists(std::string(pw->pw_dir) + "/.putty")))
        GTEST_SKIP() << "a fallback PuTTY directory exists on this machine";
    EXPECT_EQ(platform::SessionsDirectory(), home.root() + "/home/.putty/sessions");

    // Creating a key creates the directories, private to the user.
    Registry registry;
    // Opening with create set makes every missing directory on the way, and each one must end at
    // mode 0700.
    ASSERT_TRUE(registry.OpenKey(KeyPath("s"), true));
    EXPECT_EQ(ModeOf(home.root() + "/home/.putty"), 0700u);
    EXPECT_EQ(ModeOf(home.root() + "/home/.putty/sessions"), 0700u);
}

// --- naming ---------------------------------------------------------------------

TEST(SessionFiles, KeyAndFileNamesFollowPutty) {
    // Each case gives a session name, its key name and its file name. The two escapings differ:
    // ".hidden" is escaped in the key but not in the file, "~tilde" is escaped only in the file,
    // and "it's" keeps its apostrophe in the key but becomes "it%27s" as a file name.
    struct Case {
        std::string session, key, file;
    } cases[] = {
        {"it's", "it's", "it%27s"},
        {"a/b", "a/b", "a%2Fb"},
        {"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9"},
        {".hidden", "%2Ehidden", ".hidden"},
        {"..x", "%2E.x", "..x"},
        {"a+b", "a+b", "a+b"},
        {"a b", "a%20b", "a%20b"},
        {"~tilde", "~tilde", "%7Etilde"},
        {"x%41y", "x%2541y", "x%2541y"},
        {"lat\xE9", "lat%E9", "lat%E9"},
        {"*?", "%2A%3F", "%2A%3F"},
        {"[x]:\"<>|", "[x]:\"<>|", "%5Bx%5D%3A%22%3C%3E%7C"},
        {"Bob's box", "Bob's%20box", "Bob%27s%20box"},
        {"user@host_1-2.3", "user@host_1-2.3", "user@host_1-2.3"},
    };
    // One home and one registry serve all cases, so the files pile up in one directory, and the
    // listing below must find every one of them.
    TestHome home;
    Registry registry;
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncode(c.session), c.key) << c.session;
        EXPECT_EQ(SessionFileName(c.session), c.file) << c.session;
        EXPECT_EQ(FileNameForKey(c.key), c.file) << c.session;
        EXPECT_EQ(KeyForFileName(c.file), c.key) << c.session;

        // Through the registry: a key written is the file PuTTY would open, and back.
        ASSERT_TRUE(registry.OpenKey(KeyPath(c.key), true)) << c.session;
        registry.WriteString("HostName", "h");
        EXPECT_TRUE(PathExists(home.sessionsDir() + "/" + c.file)) << c.session;
    }
    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    const auto names = registry.GetKeyNames();
    for (const auto& c : cases)
        EXPECT_NE(std::find(names.begin(), names.end(), c.key), names.end()) << c.key;
    // The count equals the number of cases, so no extra names are listed and no two cases share a
    // file.
    EXPECT_EQ(names.size(), std::size(cases));
}

// The expected outputs pin the exact results for lowercase hex and invalid hex digits, which do
// not decode to their usual values. An escape cut short, such as "trail%4", stays literal.
TEST(SessionFiles, FileNamesUnescapeAsPuttyDoes) {
    struct Case {
        const char* file;
        const char* session;
    } cases[] = {
        {"%2E", "."},           {"%2e", "N"},
        {"x%2fy", "xOy"},       {"%4a", "j"},
        {"bad%zz", "bads"},     {"trail%", "trail%"},
        {"trail%4", "trail%4"}, {"%%41", "T1"},
        {"%9F%99", "\x9F\x99"}, {"%g0", ""},
        {"a%g0b", "a"},         {"Default%20Settings", "Default Settings"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionNameFromFileName(c.file), c.session) << c.file;
    // An empty session name maps to the file for Default Settings.
    EXPECT_EQ(SessionFileName(""), "Default%20Settings");
}

// --- keys -----------------------------------------------------------------------

class RegistryTest : public ::testing::Test {
protected:
    // Builds the path of a session file inside the test home's sessions directory.
    std::string File(const std::string& name) const { return home.sessionsDir() + "/" + name; }

    TestHome home;
    Registry registry;
};

TEST_F(RegistryTest, OpenKeyPathsAndCreation) {
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(registry.KeyExists(kSessionsKey));
    // With create unset, opening fails while the sessions directory does not exist, and no key
    // becomes current.
    EXPECT_FALSE(registry.OpenKey(kSessionsKey, false)) << "no directory yet";
    EXPECT_FALSE(registry.HasCurrentKey());

    ASSERT_TRUE(registry.OpenKey(kSessionsKey, true));
    EXPECT_TRUE(fs::is_directory(home.sessionsDir()));
    EXPECT_EQ(ModeOf(home.sessionsDir()), 0700u);
    EXPECT_TRUE(registry.KeyExists(kSessionsKey));

    // Relative paths start at the open key; without one, at the root.
    EXPECT_FALSE(registry.OpenKey("web", false));
    EXPECT_TRUE(registry.HasCurrentKey()) << "a failed open keeps the open key";
    ASSERT_TRUE(registry.OpenKey("web", true));
    EXPECT_TRUE(PathExists(File("web")));
    EXPECT_EQ(ModeOf(File("web")), 0600u);
    EXPECT_EQ(ReadFile(File("web")), "");
    // A session key is a file, so nothing can be created beneath it.
    EXPECT_FALSE(registry.OpenKey("sub", true)) << "session keys have no subkeys";
    EXPECT_TRUE(registry.KeyExists(KeyPath("web")));
    EXPECT_FALSE(registry.KeyExists(KeyPath("WEB"))) << "names are case-sensitive";

    registry.CloseKey();
    EXPECT_FALSE(registry.HasCurrentKey());
    // Once the key is closed, a path without a leading backslash is resolved from the root.
    EXPECT_TRUE(registry.OpenKey("Software\\SimonTatham\\PuTTY\\Sessions\\web", false));
    // The fixed path components match without regard to case, while the session name at the end is
    // case-sensitive.
    EXPECT_TRUE(registry.OpenKey("\\software\\simontatham\\putty\\sessions\\web", false));
    // A trailing backslash names the sessions key itself.
    EXPECT_TRUE(registry.OpenKey("\\Software\\SimonTatham\\PuTTY\\Sessions\\", false));
    // Keys above the sessions key, and keys in other branches, cannot be opened even with create
    // set.
    EXPECT_FALSE(registry.OpenKey("\\Software\\SimonTatham\\PuTTY", true));
    EXPECT_FALSE(registry.OpenKey("\\Software\\Other\\Sessions\\web", true));
    EXPECT_FALSE(registry.OpenKey(KeyPath("web\\deeper"), true));
    EXPECT_FALSE(registry.KeyExists("\\Software"));
}

TEST_F(RegistryTest, GetKeyNamesListsSessionFilesOnly) {
    // A subdirectory, a temporary file, a link to a directory and a file outside the directory are
    // planted next to real sessions, and none of them may be listed.
    fs::create_directories(home.sessionsDir() + "/subdir");
    fs::create_directories(home.root() + "/elsewhere");
    WriteFile(File("Zed"), "");
    WriteFile(File("alpha%20one"), "");
    WriteFile(File("%5Ax"), "");
    WriteFile(File("Bob"), "");
    // Letter case ignored all along the name, not only where the names first differ
    // (made in an order that neither the listing's order nor its reverse corrects).
    for (const char* name : {"wEb4", "web1", "WEB3", "Web2"})
        WriteFile(File(name), "");
    WriteFile(File(".~quorvel-0123456789abcdef"), "a temporary file of ours");
    WriteFile(home.root() + "/elsewhere/target", "");
    fs::create_symlink(home.root() + "/elsewhere/target", File("linked"));
    fs::create_directory_symlink(home.root() + "/elsewhere", File("dirlink"));

    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    // Names come back as keys, sorted without regard to case. For example, file "%5Ax" is listed
    // as key "Zx", while "alpha%20one" keeps "%20" because keys escape spaces too. The link to a
    // regular file is listed.
    EXPECT_EQ(registry.GetKeyNames(),
              (std::vector<std::string>{"alpha%20one", "Bob", "linked", "web1", "Web2", "WEB3",
                                        "wEb4", "Zed", "Zx"}));

    ASSERT_TRUE(registry.OpenKey("Bob", false));
    // A session key has no subkeys, so its listing is empty.
    EXPECT_TRUE(registry.GetKeyNames().empty());
}

// The file holds a duplicate name, a line with no '=', a '=' inside a value, a CRLF ending, a lone
// CR and a last line with no newline.
const char kSessionFile[] = "Present=1\n"
                            "HostName=first\n"
                            "HostName=second\n"
                            "junk line without equals\n"
                            "UserName=a=b\n"
                            "PortNumber=22\r\n"
                            "Odd=x\ry\n"
                            "TerminalType=xterm";

// The first HostName wins. A value runs from the first '=' to the line end or a CR, so "Odd=x\ry"
// reads "x". Names are case-sensitive, and a missing name reads "". Value names are listed once
// each, in file order, and the junk line is skipped.
TEST_F(RegistryTest, ReadsValuesAsPuttyDoes) {
    WriteFile(File("s"), kSessionFile);
    ASSERT_TRUE(registry.OpenKey(KeyPath("s"), false));
    EXPECT_EQ(registry.ReadString("HostName"), "first");
    EXPECT_EQ(registry.ReadString("UserName"), "a=b");
    EXPECT_EQ(registry.ReadString("PortNumber"), "22");
    EXPECT_EQ(registry.ReadString("Odd"), "x");
    EXPECT_EQ(registry.ReadString("TerminalType"), "xterm");
    EXPECT_EQ(registry.ReadString("hostname"), "");
    EXPECT_EQ(registry.ReadString("UserPW"), "");
    EXPECT_EQ(registry.GetValueNames(),
              (std::vector<std::string>{"Present", "HostName", "UserName", "PortNumber", "Odd",
                                        "TerminalType"}));
}

TEST_F(RegistryTest, WriteStringReplacesOneLineAndKeepsTheRest) {
    WriteFile(File("s"), kSessionFile);
    chmod(File("s").c_str(), 0644);
    ASSERT_TRUE(registry.OpenKey(KeyPath("s"), false));
    registry.WriteString("HostName", "new host");
    registry.WriteString("PortNumber", "2222");
    registry.WriteString("UserPW", "QVPW1:abc=");
    // Only the first HostName line is replaced. The CRLF ending of PortNumber is kept, and a
    // newline is added to the last line before the new name is appended.
    EXPECT_EQ(ReadFile(File("s")), "Present=1\n"
                                   "HostName=new host\n"
                                   "HostName=second\n"
                                   "junk line without equals\n"
                                   "UserName=a=b\n"
                                   "PortNumber=2222\r\n"
                                   "Odd=x\ry\n"
                                   "TerminalType=xterm\n"
                                   "UserPW=QVPW1:abc=\n");
    // PuTTY's 0644 stays until the file holds a stored password.
    EXPECT_EQ(ModeOf(File("s")), 0600u);
    EXPECT_EQ(registry.ReadString("UserPW"), "QVPW1:abc=");
}

TEST_F(RegistryTest, WriteStringRefusals) {
    WriteFile(File("s"), "HostName=h\n");
    ASSERT_TRUE(registry.OpenKey(KeyPath("s"), false));
    // Each refusal must raise this exact message and leave the file byte for byte as it was.
    const auto expectRefused = [&](const std::string& name, const std::string& value,
                                   const char* what) {
        try {
            registry.WriteString(name, value);
            ADD_FAILURE() << what << ": not refused";
        } catch (const platform::Error& error) {
            EXPECT_STREQ(error.what(), ("Failed to set data for '" + name + "'").c_str()) << what;
        }
        EXPECT_EQ(ReadFile(File("s")), "HostName=h\n") << what;
    };
    expectRefused("HostName", "a\nb", "a value with LF");
    expectRefused("HostName", "a\r", "a value with CR");
    expectRefused("Host=Name", "v", "a name with '='");
    {
        ReadOnly readOnly(File("s"));
        // active() reports whether removing write permission took effect. Where it did not, the
        // case is skipped.
        if (readOnly.active())
            expectRefused("HostName", "v", "a read-only file");
    }
    {
        ReadOnly readOnly(home.sessionsDir());
        // The file itself is still writable here, so this refusal shows that a write also needs to
        // change the directory.
        if (readOnly.active())
            expectRefused("HostName", "v", "a directory without write permission");
    }
    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    // The sessions key is a directory and holds no values, so writing one is refused.
    expectRefused("HostName", "v", "the sessions key holds no values");
}

TEST_F(RegistryTest, MoveKeyCopiesEveryByte) {
    // NUL and 0xFF bytes, a blank line and no final newline mean that only a byte-for-byte copy
    // passes, not one that parses lines and writes them out again. The NUL string gives its length
    // of 13 explicitly.
    const std::string content =
        std::string("Present=1\nno equals here\r\nHostName=web\n\n\xff\xfe=bytes\n") +
        std::string("nul\0inside=1\n", 13) + "Last=no newline";
    WriteFile(File("web"), content);
    chmod(File("web").c_str(), 0640);

    // The last argument chooses between copy (false) and rename (true). The copy must keep the
    // source's mode of 0640.
    registry.MoveKey(KeyPath("web"), KeyPath("web copy"), false);
    EXPECT_EQ(ReadFile(File("web%20copy")), content);
    EXPECT_EQ(ModeOf(File("web%20copy")), 0640u);
    EXPECT_EQ(ReadFile(File("web")), content) << "a copy keeps its source";

    ASSERT_TRUE(registry.OpenKey(kSessionsKey, false));
    // Both paths are relative to the open sessions key.
    registry.MoveKey("web", "web2", true); // relative to the open key
    EXPECT_EQ(ReadFile(File("web2")), content);
    EXPECT_FALSE(PathExists(File("web"))) << "a rename removes its source";
}

TEST_F(RegistryTest, MoveKeyNeverOverwritesAndNeedsASource) {
    WriteFile(File("a"), "HostName=a\n");
    WriteFile(File("b"), "HostName=b\n");
    // An existing target is never overwritten, and the source stays in place when the move does
    // not happen.
    registry.MoveKey(KeyPath("a"), KeyPath("b"), true);
    EXPECT_EQ(ReadFile(File("a")), "HostName=a\n");
    EXPECT_EQ(ReadFile(File("b")), "HostName=b\n");

    registry.MoveKey(KeyPath("missing"), KeyPath("c"), false);
    EXPECT_FALSE(PathExists(File("c")));
}

TEST_F(RegistryTest, MoveKeyTargetThatCannotBeCreated) {
    WriteFile(File("a"), "HostName=a\n");
    const std::string longKey =
        KeyPath(UrlEncode(std::string(100, '\x01'))); // file name of 300 bytes
    try {
        registry.MoveKey(KeyPath("a"), longKey, true);
        ADD_FAILURE() << "not refused";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), ("Failed to create key " + longKey).c_str());
    }
    EXPECT_EQ(ReadFile(File("a")), "HostName=a\n") << "the source stays";

    // If the directory could not be made read-only, the rest of the test is skipped.
    ReadOnly readOnly(home.sessionsDir());
    if (!readOnly.active())
        return;
    try {
        registry.MoveKey(KeyPath("a"), KeyPath("b"), true);
        ADD_FAILURE() << "not refused";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), ("Failed to create key " + KeyPath("b")).c_str());
    }
    EXPECT_EQ(ReadFile(File("a")), "HostName=a\n");
}

TEST_F(RegistryTest, DeleteKey) {
    WriteFile(File("it%27s"), "HostName=a\n");
    // The key name "it's" maps to file "it%27s". The second delete finds nothing and returns
    // false, as does a path outside the sessions tree.
    EXPECT_TRUE(registry.DeleteKey(KeyPath("it's")));
    EXPECT_FALSE(PathExists(File("it%27s")));
    EXPECT_FALSE(registry.DeleteKey(KeyPath("it's"))) << "nothing to delete";
    EXPECT_FALSE(registry.DeleteKey("\\Software\\Other"));
}

// A session file is read whole only up to the size limit; beyond it every operation
// that would read it refuses with the hive's own messages and changes nothing.
TEST_F(RegistryTest, SessionFilesOverTheSizeLimitAreNotRead) {
    // The limit is 16 << 20 = 16,777,216 bytes. One size lies 64 bytes under it and one lies a
    // byte over it.
    constexpr std::uintmax_t kLimit = std::uintmax_t(16) << 20;
    for (const std::uintmax_t size : {kLimit - 64, kLimit + 1}) {
        const bool readable = size <= kLimit;
        const std::string what = std::to_string(size) + " bytes";
        WriteFile(File("big"), "HostName=h\n");
        // resize_file pads with zero bytes and keeps the HostName line, so a file that can be read
        // still reads "h".
        fs::resize_file(File("big"), size);
        fs::remove(File("copy"));
        // Opening is not refused even over the limit, so every refusal below comes from reading
        // the file.
        ASSERT_TRUE(registry.OpenKey(KeyPath("big"), false));

        const struct {
            const char* operation;
            std::function<void()> run;
            std::string refusal;
        } operations[] = {
            {"read", [&] { EXPECT_EQ(registry.ReadString("HostName"), "h"); },
             "Failed to get data for 'HostName'"},
            {"write", [&] { registry.WriteString("UserName", "u"); },
             "Failed to set data for 'UserName'"},
            {"copy", [&] { registry.MoveKey(KeyPath("big"), KeyPath("copy"), false); },
             "Failed to get data for '" + KeyPath("big") + "'"},
        };
        for (const auto& operation : operations) {
            try {
                operation.run();
                // Each operation must succeed exactly when the file is within the limit. The
                // copy's refusal names the key path, while read and write name the value.
                EXPECT_TRUE(readable) << operation.operation << ", " << what;
            } catch (const platform::Error& error) {
                EXPECT_FALSE(readable) << operation.operation << ", " << what;
                EXPECT_EQ(error.what(), operation.refusal) << what;
            }
        }
        EXPECT_EQ(registry.GetValueNames().empty(), !readable) << what;
        EXPECT_EQ(PathExists(File("copy")), readable) << what;
        if (!readable) {
            // A refused write leaves the oversized file at its full size.
            EXPECT_EQ(fs::file_size(File("big")), size) << what;
        }
    }
}

// --- another writer between our read and our write ------------------------------

// Plays PuTTY saving a session while we work on it: once, at the moment our change is
// about to be put in place, it rewrites the file in place (same inode, as PuTTY does).
class PuttySavesMeanwhile {
public:
    PuttySavesMeanwhile(std::string path, std::string content)
        : m_path(std::move(path))
        , m_content(std::move(content)) {
        // The hook captures this, so the destructor clears it, and copying is deleted so that no
        // second object can clear or reuse it.
        platform::posix::SetBeforeCommitHook([this] {
            // Only the first commit gets the rewrite. Otherwise a commit that is made again would
            // meet another rewrite every time.
            if (m_saved)
                return;
            m_saved = true;
            // O_TRUNC rewrites the file in place, keeping its inode. A failed ASSERT returns only
            // from this lambda.
            const int fd = open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(write(fd, m_content.data(), m_content.size()),
                      static_cast<ssize_t>(m_content.size()));
            close(fd);
        });
    }
    ~PuttySavesMeanwhile() { platform::posix::SetBeforeCommitHook(nullptr); }
    PuttySavesMeanwhile(const PuttySavesMeanwhile&) = delete;
    PuttySavesMeanwhile& operator=(const PuttySavesMeanwhile&) = delete;

    bool saved() const { return m_saved; }

private:
    std::string m_path;
    std::string m_content;
    bool m_saved = false;
};

TEST_F(RegistryTest, NoUpdateOfPuttysIsLost) {
    const std::string ours = "HostName=h\nPortNumber=22\n";
    const std::string putty = "HostName=h\nPortNumber=2222\nProtocol=telnet\n";

    // A value write is made again on what PuTTY wrote.
    WriteFile(File("s"), ours);
    {
        PuttySavesMeanwhile meanwhile(File("s"), putty);
        ASSERT_TRUE(registry.OpenKey(KeyPath("s"), false));
        registry.WriteString("UserName", "bob");
        EXPECT_TRUE(meanwhile.saved());
    }
    // The value is written onto PuTTY's content rather than onto what was read before it, so
    // PuTTY's changes survive.
    EXPECT_EQ(ReadFile(File("s")), putty + "UserName=bob\n");

    // A rename carries what PuTTY wrote last, whenever it wrote it.
    WriteFile(File("r"), ours);
    std::string last = ours;
    {
        PuttySavesMeanwhile meanwhile(File("r"), putty);
        registry.MoveKey(KeyPath("r"), KeyPath("renamed"), true);
        // The rename may finish without reaching the hook, so the expected content depends on
        // whether the save happened.
        if (meanwhile.saved())
            last = putty;
    }
    EXPECT_FALSE(PathExists(File("r")));
    EXPECT_EQ(ReadFile(File("renamed")), last);
}

// --- PuTTY itself loads what we write ----------------------------------------

TEST_F(RegistryTest, PlinkLoadsASessionWeWrote) {
    testing_support::LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);
    const std::string name = "Bob's box"; // a space and an apostrophe
    // The key is the URL-encoded session name, so its file is the one plink opens for -load with
    // that name.
    ASSERT_TRUE(registry.OpenKey(KeyPath(UrlEncode(name)), true));
    registry.WriteString("HostName", "127.0.0.1");
    registry.WriteString("Protocol", "raw");
    registry.WriteString("PortNumber", std::to_string(listener.port()));
    // The key is closed after the last value is written and before plink starts.
    registry.CloseKey();

    testing_support::Plink plink({"plink", "-load", name, "-batch"});
    ASSERT_TRUE(plink.started());
    // The listener's port was chosen at run time and is known to plink only through the written
    // file. A connection therefore shows that plink read HostName, Protocol and PortNumber.
    EXPECT_TRUE(listener.Accept(15000))
        << "plink -load '" << name << "' did not connect to 127.0.0.1:" << listener.port();
}

} // namespace
