// Protect / Unprotect on POSIX: libsodium secretbox under a per-user key file.

#include "platform/error.h"
#include "platform/protect.h"
#include "support/test_home.h"
#include "support/write_refusal.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::IsProtected;
using platform::Protect;
using platform::Unprotect;
using platform_tests::ModeOf;
using platform_tests::PathExists;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

// Exercises Protect, Unprotect and IsProtected against a per-user key file kept under a throwaway
// TestHome. Each test gets a fresh home, and the fixture derives the key's directory and file
// paths from its root, so a test can plant, damage, relink or remove the key between calls.
// Protect creates the key on first use and is checked to give a marked, single-line, printable
// value. Unprotect is checked to give nullopt for anything it cannot authenticate, and both calls
// are checked to raise platform::Error with one fixed message for a key file others could reach.
// Further tests cover threads racing on first use, a zero umask and the empty XDG_CONFIG_HOME
// fallback.
class ProtectTest : public ::testing::Test {
protected:
    TestHome home;
    // Members are built in declaration order, so home exists before these initializers call
    // home.root(). Moving these fields above home would read a TestHome that is not yet
    // constructed.
    std::string keyDir = home.root() + "/config/quorvel";
    std::string keyFile = keyDir + "/key";

    // A key as the program itself would keep it: the user's own, mode 0600.
    void PlantKey(const std::string& key) {
        // Permissions are set after writing, so the planted key ends at mode 0600 whatever mode
        // WriteFile gave it. The refusal tests need this to tell a good key from one that others
        // can reach.
        WriteFile(keyFile, key);
        std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write);
    }
};

TEST_F(ProtectTest, RoundTripAndKeyFile) {
    // The cases are an empty secret, an embedded NUL, UTF-8 multibyte text and a long value. The
    // NUL string gives its length of 8 explicitly because the literal alone would stop at the NUL.
    const std::string secrets[] = {"s3cret p@ss", "", std::string("nul\0byte", 8),
                                   "\xC3\xA9t\xC3\xA9", std::string(1000, 'x')};
    for (const auto& secret : secrets) {
        const std::string stored = Protect(secret);
        EXPECT_TRUE(IsProtected(stored));
        // rfind with position 0 only looks for a match starting at index 0, so the result is 0
        // exactly when stored begins with the marker.
        EXPECT_EQ(stored.rfind(platform::kProtectedMarker, 0), 0u);
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << "one line";
        // Each character must lie strictly between 0x20 and 0x7F, so a space, a control character
        // or a byte above 0x7E fails.
        for (const char c : stored)
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << "printable ASCII";
        // Only secrets longer than three characters are searched for, because a shorter one, such
        // as the empty string, could match by chance inside the encoded text.
        if (secret.size() > 3) {
            EXPECT_EQ(stored.find(secret), std::string::npos);
        }
        EXPECT_EQ(Unprotect(stored), secret);
    }
    // If two seals of one plaintext were equal, equal stored values would show that two passwords
    // are the same.
    EXPECT_NE(Protect("same"), Protect("same")) << "a fresh nonce each time";

    EXPECT_EQ(ModeOf(keyDir), 0700u);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    // The key file holds exactly 32 raw bytes, which is the size every planted key in these tests
    // also uses.
    EXPECT_EQ(ReadFile(keyFile).size(), 32u);
}

TEST_F(ProtectTest, KeyUnderDotConfigWhenXdgConfigHomeIsEmpty) {
    // The third argument of 1 overwrites any value already set. An empty value must count as
    // unset, so the key moves under home/.config.
    setenv("XDG_CONFIG_HOME", "", 1);
    const std::string stored = Protect("pw");
    EXPECT_TRUE(PathExists(home.root() + "/home/.config/quorvel/key"));
    // The key is made in one place only: nothing appears under the fixture's config path.
    EXPECT_FALSE(PathExists(keyFile));
    EXPECT_EQ(ModeOf(home.root() + "/home/.config/quorvel"), 0700u);
    EXPECT_EQ(Unprotect(stored), "pw");
}

TEST_F(ProtectTest, PlainOrDamagedValuesGiveNothing) {
    const std::string good = Protect("secret");
    std::string flipped = good;
    // The fifth character from the end is swapped between 'A' and 'B', so it always changes but
    // stays valid base64. Decoding then succeeds and only authentication can reject the value.
    flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        "secret",
        "",
        "QVPW1",
        "qvpw1:" + good.substr(6),
        "QVPW1:",
        "QVPW1:!!!!",
        "QVPW1:AAAA",                    // valid base64, too short for a box
        good.substr(0, good.size() - 8), // truncated
        good + "AAAA",                   // trailing data
        good.substr(0, 10) + " " + good.substr(10),
        flipped, // authentication fails
    };
    for (const auto& stored : cases)
        EXPECT_EQ(Unprotect(stored), std::nullopt) << stored;
    // libsodium 1.0.18 decodes every byte above 0x7F as the digit "/": in place of a "/"
    // of a good value, any of them gives the very same box.
    std::string withSlash = good;
    // Each Protect uses a fresh nonce, so retrying up to 200 times makes it very likely that some
    // output contains a '/'. The ASSERT below ends the test if none did.
    for (int attempt = 0; attempt < 200 && withSlash.find('/') == std::string::npos; ++attempt)
        withSlash = Protect("secret");
    const std::size_t slash = withSlash.find('/');
    ASSERT_NE(slash, std::string::npos);
    // All 128 high bytes are tried in place of the slash, and each one must be rejected even
    // though it decodes to the same box as the original.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        std::string damaged = withSlash;
        damaged[slash] = static_cast<char>(byte);
        EXPECT_EQ(Unprotect(damaged), std::nullopt) << byte;
    }
    EXPECT_FALSE(IsProtected("secret"));
    EXPECT_FALSE(IsProtected("QVPW1"));
}

TEST_F(ProtectTest, LostOrReplacedKeyGivesNothingAndCreatesNoKey) {
    const std::string stored = Protect("secret");
    // With the key gone, Unprotect has nothing to open the value with, and it must report that
    // rather than make a new key.
    std::filesystem::remove(keyFile);
    EXPECT_EQ(Unprotect(stored), std::nullopt);
    EXPECT_FALSE(PathExists(keyFile)) << "Unprotect must not create a key";

    // A key of the right size but different bytes is planted, so the value still cannot be
    // authenticated.
    PlantKey(std::string(32, '\x42'));
    EXPECT_EQ(Unprotect(stored), std::nullopt);
}

TEST_F(ProtectTest, ExistingKeyIsNeverReplaced) {
    const std::string key(32, '\x07');
    PlantKey(key);
    const std::string stored = Protect("secret");
    EXPECT_EQ(ReadFile(keyFile), key);
    EXPECT_EQ(Unprotect(stored), "secret");

    PlantKey("short"); // damaged: Protect refuses rather than replace it
    // A 5-byte key is the wrong size, so Protect raises and leaves the file as it was.
    EXPECT_THROW(Protect("secret"), platform::Error);
    EXPECT_EQ(ReadFile(keyFile), "short");
}

// Eight threads call Protect on a home with no key yet. If two of them kept different keys, some
// value would fail to unprotect under the key that was left.
TEST_F(ProtectTest, ConcurrentFirstUseAgreesOnOneKey) {
    std::vector<std::string> stored(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < stored.size(); ++i)
        threads.emplace_back([&stored, i] { stored[i] = Protect("pw" + std::to_string(i)); });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(Unprotect(stored[i]), "pw" + std::to_string(i));
}

// What Protect and Unprotect raise, or "" when they raise nothing.
std::string RaisedBy(const std::function<void()>& call) {
    // Only platform::Error is caught here. Any other exception leaves RaisedBy and fails the test.
    try {
        call();
    } catch (const platform::Error& error) {
        return error.what();
    }
    return {};
}

TEST_F(ProtectTest, KeyOthersCouldReachIsRefusedAndLeftAlone) {
    const std::string stored = Protect("secret");
    const std::string key = ReadFile(keyFile);
    const std::string elsewhere = home.root() + "/elsewhere";
    // Both Protect and Unprotect must raise exactly this message, naming the key's full path.
    const std::string refused = "Refused the key file " + keyFile +
                                ": it must be a file of your own that no one else can read or "
                                "write (chmod 600)";
    struct Case {
        const char* what;
        std::function<bool()> plant; // false: not possible for this user
    };
    // Each case makes the key unsafe in one way, and returns whether that was possible for the
    // user running the tests.
    const Case cases[] = {
        {"readable by all", [&] { return chmod(keyFile.c_str(), 0644) == 0; }},
        {"readable by the group", [&] { return chmod(keyFile.c_str(), 0640) == 0; }},
        {"writable by all", [&] { return chmod(keyFile.c_str(), 0602) == 0; }},
        {"another user's",
         [&] { return geteuid() == 0 && chown(keyFile.c_str(), 65534, 65534) == 0; }},
        {"a link to a private copy",
         [&] {
             // The copy is private at 0600, so the only thing wrong in this case is that the key
             // is a link.
             WriteFile(elsewhere, key);
             chmod(elsewhere.c_str(), 0600);
             return unlink(keyFile.c_str()) == 0 &&
                    symlink(elsewhere.c_str(), keyFile.c_str()) == 0;
         }},
        {"a FIFO",
         [&] { return unlink(keyFile.c_str()) == 0 && mkfifo(keyFile.c_str(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        if (!c.plant())
            continue;
        // lstat reads the link itself, not its target, so a symlink's own inode and mode are
        // compared. An unchanged inode shows the key was neither replaced nor re-created.
        struct stat before {};
        ASSERT_EQ(lstat(keyFile.c_str(), &before), 0) << c.what;
        EXPECT_EQ(RaisedBy([] { Protect("other"); }), refused) << c.what;
        EXPECT_EQ(RaisedBy([&] { Unprotect(stored); }), refused) << c.what;
        struct stat after {};
        ASSERT_EQ(lstat(keyFile.c_str(), &after), 0) << c.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": the key was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        // Contents are compared only for regular files. A FIFO with no writer would block the
        // read, and a link is not a regular file under lstat.
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(ReadFile(keyFile), key) << c.what;
        }
        // A good key is restored before the next case. The ASSERT stops the test if the restore
        // failed, so every case starts from a working key.
        std::filesystem::remove(keyFile);
        PlantKey(key);
        ASSERT_EQ(Unprotect(stored), "secret") << c.what;
    }
}

TEST_F(ProtectTest, LinkPlantedBeforeFirstUseIsNotFollowed) {
    const std::string victim = home.root() + "/victim";
    std::filesystem::create_directories(keyDir);
    // The link points to a path that does not exist yet. If key creation followed the link, the
    // victim file would appear.
    ASSERT_EQ(symlink(victim.c_str(), keyFile.c_str()), 0);
    EXPECT_NE(RaisedBy([] { Protect("secret"); }).find("Refused the key file " + keyFile),
              std::string::npos);
    EXPECT_FALSE(PathExists(victim)) << "the key was written through the link";
    EXPECT_TRUE(std::filesystem::is_symlink(keyFile));
}

TEST_F(ProtectTest, NewKeyIsPrivateWhateverTheUmask) {
    // With umask 0, any file or directory created without explicit modes would be open to the
    // group and to others. The old mask is put back straight after Protect.
    const mode_t previous = umask(0);
    const std::string stored = Protect("secret");
    umask(previous);
    EXPECT_EQ(ModeOf(keyDir), 0700u);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(Unprotect(stored), "secret");
}

TEST_F(ProtectTest, KeyThatCannotBeCreatedRaises) {
    // A regular file sits where the key directory belongs, so the directory cannot be made and
    // Protect must raise.
    WriteFile(home.root() + "/config/quorvel", "a file where the directory should be");
    EXPECT_THROW(Protect("secret"), platform::Error);
}

} // namespace
