#pragma once

#include <optional>
#include <string>

namespace platform {

// Per-user protection of a stored secret, so that only the same user account can
// turn the stored form back into the secret.
//
// The protected form starts with kProtectedMarker and is otherwise printable ASCII,
// so it can be stored as a single line and told apart from plain text. Each backend
// has a marker of its own, so neither takes the other's form for its own.
// POSIX: "QVPW1:" followed by base64 of a random nonce and the libsodium
// crypto_secretbox ciphertext, under a random per-user key. Where a Secret Service is on
// the session bus (GNOME Keyring, KWallet, KeePassXC) the key lives there (the item
// "Quorvel password key"), created there on first use; with none, in the key file
// $XDG_CONFIG_HOME/quorvel/key (directory 0700, file 0600, created on first use, never
// replaced once present). A key file met while a Secret Service is there moves into
// it: the key is stored in the keyring at once, and the file removed only once a stored
// secret has opened with the keyring's copy. A key is never replaced, in either place.
// Windows: "QVDP1:" followed by base64 of the CryptProtectData blob for the current
// user.
#ifdef _WIN32
inline constexpr const char* kProtectedMarker = "QVDP1:";
#else
inline constexpr const char* kProtectedMarker = "QVPW1:";
#endif

inline bool IsProtected(const std::string& stored) {
    return stored.starts_with(kProtectedMarker);
}

// Raises platform::Error when the key cannot be created ("Unable to write to <key
// path>") or is there but unreadable or damaged ("Failed to get data for '<key
// path>'", or for 'Quorvel password key' in the keyring; a damaged key is never replaced,
// so no stored secret is lost by it).
// Windows: "Failed to set data for 'CryptProtectData'" when the system refuses.
// POSIX: a key file that is not a regular file of the user's own with no access for
// group or others (a symbolic link included) is never used: both calls raise
// "Refused the key file <path>: it must be a file of your own that no one else can
// read or write (chmod 600)". A Secret Service that is there but cannot be reached (it
// fails, or its keyring stays locked), with no key file to fall back on, raises
// kKeyringUnreachable.
std::string Protect(const std::string& secret);

inline constexpr const char* kKeyringUnreachable =
    "Unable to reach the desktop's keyring, which holds the key to stored passwords";

// What became of a stored value that was to be turned back into its secret.
enum class UnprotectStatus {
    // The secret is there.
    Opened,
    // Not the protected form, damaged, or made with a key that is gone.
    Unreadable,
    // The key may well be in the desktop's keyring, which cannot be reached now (not
    // running, failing, or locked and not unlocked): the value itself may be sound, and
    // opens again once the keyring does. Never from the Windows backend.
    KeyUnavailable,
};

struct UnprotectResult {
    UnprotectStatus status = UnprotectStatus::Unreadable;
    // The secret when Opened, empty otherwise.
    std::string secret;
};

// Turns `stored` back into its secret, and says why not when it cannot.
UnprotectResult UnprotectStored(const std::string& stored);

// The secret, or nothing when `stored` cannot be turned back, whatever the reason
// (UnprotectStored's status tells the reasons apart).
std::optional<std::string> Unprotect(const std::string& stored);

} // namespace platform
