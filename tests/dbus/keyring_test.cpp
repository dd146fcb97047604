// The key to stored passwords in the desktop's keyring: Debian's gnome-keyring-daemon on a
// bus of the test's own, its login keyring made and unlocked with a test password, and
// everything it keeps under the test's home. What the keyring holds is read back with
// secret-tool, from outside the code under test.

#include "launch/open_decision.h"
#include "platform/error.h"
#include "platform/protect.h"
#include "support/keyring_daemon.h"
#include "support/session_bus.h"
#include "support/test_home.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using platform::Protect;
using platform::UnprotectStatus;
using platform::UnprotectStored;
using testing_support::CommandOutput;
using testing_support::KeyringDaemon;
using testing_support::ReadFile;
using testing_support::SessionBus;
using testing_support::TestHome;

namespace {

class KeyringTest : public ::testing::Test {
protected:
    KeyringTest() { setenv("XDG_DATA_HOME", (home.root() + "/data").c_str(), 1); }

    // The key as the keyring holds it (base64), or nothing.
    std::optional<std::string> KeyInKeyring() {
        return CommandOutput("secret-tool lookup purpose password-key");
    }
    bool KeyFileExists() { return std::filesystem::exists(keyFile); }
    // With the keyring's key out of reach, protecting `password` is refused, never done
    // with a new key of its own.
    void ExpectProtectRefused(const std::string& password) {
        try {
            Protect(password);
            ADD_FAILURE() << "a password was protected without the keyring's key";
        } catch (const platform::Error& error) {
            EXPECT_STREQ(error.what(), platform::kKeyringUnreachable);
        }
        EXPECT_FALSE(KeyFileExists());
    }
    // The key file's key in base64, as the keyring keeps it.
    std::string KeyFileAsText() {
        const auto text = CommandOutput("base64 -w0 " + keyFile);
        return text.value_or("");
    }

    TestHome home;
    std::string keyFile = home.root() + "/config/quorvel/key";
    std::string log = home.root() + "/keyring.log";
};

TEST_F(KeyringTest, TheKeyLivesInTheKeyringAndStaysThere) {
    SessionBus bus(home.root());
    std::optional<KeyringDaemon> keyring(std::in_place, log);
    const std::string stored = Protect("pw one");
    EXPECT_FALSE(KeyFileExists());
    const auto key = KeyInKeyring();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 44u) << "32 bytes in base64";
    EXPECT_EQ(UnprotectStored(stored).secret, "pw one");

    // In the login keyring on disk, not in one that ends with the session.
    keyring.reset();
    keyring.emplace(log);
    EXPECT_EQ(KeyInKeyring(), key);
    const auto opened = UnprotectStored(stored);
    EXPECT_EQ(opened.status, UnprotectStatus::Opened);
    EXPECT_EQ(opened.secret, "pw one");
    EXPECT_EQ(UnprotectStored(Protect("pw two")).secret, "pw two");
    EXPECT_EQ(KeyInKeyring(), key) << "one key for every password";
}

TEST_F(KeyringTest, AKeyFileMovesIntoTheKeyringOnceAPasswordOpensWithIt) {
    SessionBus bus(home.root());
    // A bus without a Secret Service keeps the key in a file, as before.
    const std::string old = Protect("old pw");
    ASSERT_TRUE(KeyFileExists());
    const std::string fileKey = KeyFileAsText();

    KeyringDaemon keyring(log);
    const std::string newer = Protect("new pw");
    EXPECT_EQ(KeyInKeyring(), fileKey) << "copied into the keyring";
    EXPECT_TRUE(KeyFileExists()) << "kept until a password opens with the keyring's copy";

    const auto opened = UnprotectStored(old);
    EXPECT_EQ(opened.status, UnprotectStatus::Opened);
    EXPECT_EQ(opened.secret, "old pw");
    EXPECT_FALSE(KeyFileExists());
    EXPECT_EQ(UnprotectStored(newer).secret, "new pw");
    EXPECT_EQ(KeyInKeyring(), fileKey);
}

TEST_F(KeyringTest, AKeyringOutOfReachIsToldApartFromADamagedValue) {
    SessionBus bus(home.root());
    std::optional<KeyringDaemon> keyring(std::in_place, log);
    const std::string stored = Protect("pw");
    std::string damaged = stored;
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnprotectStored(damaged).status, UnprotectStatus::Unreadable);

    ASSERT_TRUE(keyring->Lock());
    EXPECT_EQ(UnprotectStored(stored).status, UnprotectStatus::KeyUnavailable);
    EXPECT_EQ(platform::Unprotect(stored), std::nullopt) << "never a wrong password";
    // Opening a session with that password asks for it, saying why, with Auto-Login too.
    OpenRequest request;
    request.keyExists = true;
    request.storedUserName = "root";
    request.storedUserPW = stored;
    request.autoLogin = true;
    EXPECT_TRUE(DecideOpen(request, UnprotectStored) ==
                OpenDecision(AskForLogin{{"root", ""}, true}));
    // A new key would orphan every password the keyring's key protects.
    ExpectProtectRefused("another");

    // No Secret Service at all: the key that moved there is out of reach all the same.
    keyring.reset();
    const auto gone = UnprotectStored(stored);
    EXPECT_EQ(gone.status, UnprotectStatus::KeyUnavailable);
    EXPECT_EQ(gone.secret, "");
}

// Run by ctest as test_keyring_without_libsecret, with a libsecret-1.so.0 that cannot be
// loaded first on the library path: the program loads libsecret only when it first asks
// the keyring, so a system without it still starts, and must then not take the keyring
// for absent.
TEST_F(KeyringTest, WithoutLibsecretTheKeyringIsOutOfReachAndNoSecondKeyIsMade) {
    if (!getenv("QUORVEL_LIBSECRET_UNLOADABLE"))
        GTEST_SKIP() << "run as test_keyring_without_libsecret";
    ASSERT_EQ(dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL), nullptr);
    SessionBus bus(home.root());
    KeyringDaemon keyring(log);
    // A key put there by a copy that could load libsecret (secret-tool, off the path).
    ASSERT_TRUE(CommandOutput("printf %s AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA= | "
                              "env -u LD_LIBRARY_PATH secret-tool store --label=key "
                              "purpose password-key"));

    ExpectProtectRefused("pw");
    // Well formed (a nonce, a tag and one byte), so only the key can be missing.
    const std::string stored = std::string(platform::kProtectedMarker) +
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    EXPECT_EQ(UnprotectStored(stored).status, UnprotectStatus::KeyUnavailable);
}

} // namespace
