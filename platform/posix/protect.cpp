// Data protection for POSIX: libsodium crypto_secretbox under a random per-user key, in
// the desktop's keyring or in a key file (see protect.h). Secrets are never logged;
// temporaries are wiped where cheap.

#include "platform/protect.h"

#include "platform/error.h"
#include "platform/harden.h"
#include "platform/posix/file_util.h"
#include "platform/posix/keyring.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sodium.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using platform::posix::CreateFileExclusively;
using platform::posix::HomeDirectory;
using platform::posix::KeyringState;
using platform::posix::LoadKeyringKey;
using platform::posix::MakeDirectories;
using platform::posix::StoreKeyringKey;

constexpr std::string_view kMarker = kProtectedMarker;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// Wipes a buffer when it goes out of scope.
class Wiped {
public:
    explicit Wiped(std::string& text)
        : m_text(text) {}
    ~Wiped() { sodium_memzero(m_text.data(), m_text.size()); }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;

private:
    std::string& m_text;
};

void EnsureSodium() {
    // sodium_init is itself thread-safe and idempotent (1 = already done).
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error("Failed to get data for 'libsodium'");
}

std::string KeyDirectory() {
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/quorvel";
    return HomeDirectory(true) + "/.config/quorvel";
}

std::string KeyPath() {
    return KeyDirectory() + "/key";
}

enum class KeyState { Loaded, Missing, Damaged };

[[noreturn]] void ThrowKeyRefused() {
    throw Error("Refused the key file " + KeyPath() +
                ": it must be a file of your own that no one else can read or write (chmod 600)");
}

// Reads the key into `key` (crypto_secretbox_KEYBYTES bytes), straight into its
// final buffer so that no copy of it is left behind. A key that others could have read
// or planted (a symbolic link, a file of another user's, one open to the group or the
// world, something other than a file) is never read: it raises the refusal, which
// every caller would.
KeyState LoadKey(std::string& key) {
    // O_NONBLOCK: a FIFO in the key's place must not hang the open.
    const int fd = open(KeyPath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return KeyState::Missing;
        if (errno == ELOOP)
            ThrowKeyRefused();
        return KeyState::Damaged;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        close(fd);
        ThrowKeyRefused();
    }
    key.assign(crypto_secretbox_KEYBYTES + 1, '\0');
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got != crypto_secretbox_KEYBYTES) {
        sodium_memzero(key.data(), key.size());
        key.clear();
        return KeyState::Damaged;
    }
    key.resize(crypto_secretbox_KEYBYTES);
    return KeyState::Loaded;
}

// A new key file; an existing one is never replaced: when another process creates it
// first, that one is used.
std::string CreateKeyFile() {
    const std::string directory = KeyDirectory();
    struct stat st {};
    const bool directoryExisted = stat(directory.c_str(), &st) == 0;
    if (!MakeDirectories(directory, 0700))
        ThrowUnableToWrite(KeyPath());
    if (!directoryExisted)
        chmod(directory.c_str(), 0700); // exactly, whatever the umask

    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    Wiped wipeFresh(fresh);
    randombytes_buf(fresh.data(), fresh.size());
    if (!CreateFileExclusively(KeyPath(), fresh, 0600) && errno != EEXIST)
        ThrowUnableToWrite(KeyPath());

    // Read back what is now in place: ours, or the one that won a race (or a link
    // planted in its place, which the rename never replaces and the read refuses).
    std::string key;
    if (LoadKey(key) != KeyState::Loaded)
        ThrowFailedToGetData(KeyPath());
    return key;
}

[[noreturn]] void ThrowKeyringItemDamaged() {
    ThrowFailedToGetData("Quorvel password key");
}

// A new key made in the keyring; what the keyring holds afterwards is used, in case
// another process stored one at the same time.
std::string CreateKeyringKey() {
    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    Wiped wipeFresh(fresh);
    randombytes_buf(fresh.data(), fresh.size());
    std::string key;
    if (!StoreKeyringKey(fresh) || LoadKeyringKey(key) != KeyringState::Loaded)
        throw Error(kKeyringUnreachable);
    return key;
}

// The key to protect a new secret with, created on first use: the keyring's where a
// Secret Service is on the bus, otherwise the key file's. A key file stays the key as
// long as it is there; met beside a reachable keyring without a key, it is copied into
// the keyring (and stays until a secret opens with the copy).
std::string KeyForProtecting() {
    std::string key;
    const KeyringState keyring = LoadKeyringKey(key);
    if (keyring == KeyringState::Loaded)
        return key;
    if (keyring == KeyringState::Damaged)
        ThrowKeyringItemDamaged();
    switch (LoadKey(key)) {
    case KeyState::Loaded:
        if (keyring == KeyringState::NoKey)
            StoreKeyringKey(key);
        return key;
    case KeyState::Damaged:
        ThrowFailedToGetData(KeyPath());
    case KeyState::Missing:
        break;
    }
    switch (keyring) {
    case KeyringState::Absent:
        return CreateKeyFile();
    case KeyringState::Unreachable:
        // The key may be in there: a new one would leave the secrets it protects behind.
        throw Error(kKeyringUnreachable);
    default:
        return CreateKeyringKey();
    }
}

// The secret in `box` (nonce, then ciphertext) under `key`, if it opens with it.
bool OpenBox(const std::vector<unsigned char>& box, std::size_t boxLength, const std::string& key,
             std::string& secret) {
    const unsigned char* nonce = box.data();
    const unsigned char* cipher = nonce + crypto_secretbox_NONCEBYTES;
    const std::size_t cipherLength = boxLength - crypto_secretbox_NONCEBYTES;
    secret.assign(cipherLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()), cipher,
                                   cipherLength, nonce,
                                   reinterpret_cast<const unsigned char*>(key.data())) == 0)
        return true;
    secret.clear();
    return false;
}

} // namespace

std::string Protect(const std::string& secret) {
    NoteSecretHandled();
    EnsureSodium();
    std::string key = KeyForProtecting();
    Wiped wipeKey(key);

    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   secret.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                          nonce, reinterpret_cast<const unsigned char*>(key.data()));

    std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64Variant);
    text.resize(text.size() - 1); // the terminating NUL
    return std::string(kMarker) + text;
}

UnprotectResult UnprotectStored(const std::string& stored) {
    if (!IsProtected(stored))
        return {};
    if (sodium_init() < 0)
        return {};

    const std::string_view text = std::string_view(stored).substr(kMarker.size());
    // libsodium 1.0.18 decodes every byte above 0x7F as the digit "/", so a value
    // damaged there could still open: only the base64 alphabet is the protected form.
    if (text.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
        std::string_view::npos)
        return {};
    std::vector<unsigned char> box(text.size() / 4 * 3 + 3);
    std::size_t boxLength = 0;
    const char* end = nullptr;
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &boxLength,
                          &end, kBase64Variant) != 0 ||
        end != text.data() + text.size() ||
        boxLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};

    // Never create a key here: without the old key no stored secret can be recovered.
    NoteSecretHandled();
    std::string keyringKey;
    Wiped wipeKeyringKey(keyringKey);
    KeyringState keyring = LoadKeyringKey(keyringKey);
    std::string fileKey;
    Wiped wipeFileKey(fileKey);
    const bool haveFile = LoadKey(fileKey) == KeyState::Loaded;
    // A key file beside a keyring without a key moves into it; the keyring's copy is
    // what opens the value then.
    if (keyring == KeyringState::NoKey && haveFile && StoreKeyringKey(fileKey))
        keyring = LoadKeyringKey(keyringKey);

    UnprotectResult result;
    if (keyring == KeyringState::Loaded && OpenBox(box, boxLength, keyringKey, result.secret)) {
        // The keyring's copy of the file's key works: the file has served its time.
        if (haveFile && fileKey == keyringKey)
            unlink(KeyPath().c_str());
        result.status = UnprotectStatus::Opened;
        return result;
    }
    if (haveFile && OpenBox(box, boxLength, fileKey, result.secret)) {
        result.status = UnprotectStatus::Opened;
        return result;
    }
    // Every key was at hand and none opened it; otherwise the keyring may hold the one
    // that does (a key that moved there leaves no file behind).
    const bool keyringMayHoldIt =
        keyring == KeyringState::Unreachable || (keyring == KeyringState::Absent && !haveFile);
    result.status =
        keyringMayHoldIt ? UnprotectStatus::KeyUnavailable : UnprotectStatus::Unreadable;
    return result;
}

} // namespace platform
