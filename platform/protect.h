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
// crypto_secretbox ciphertext, under a random per-user key kept in
// $XDG_CONFIG_HOME/quorvel/key (directory 0700, file 0600, created on first use,
// never replaced once present). Windows: "QVDP1:" followed by base64 of the
// CryptProtectData blob for the current user.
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
// path>'"; a damaged key is never replaced, so no stored secret is lost by it).
// Windows: "Failed to set data for 'CryptProtectData'" when the system refuses.
// POSIX: a key file that is not a regular file of the user's own with no access for
// group or others (a symbolic link included) is never used: both calls raise
// "Refused the key file <path>: it must be a file of your own that no one else can
// read or write (chmod 600)".
std::string Protect(const std::string& secret);

// The secret, or nothing when `stored` is not in the protected form or cannot be
// turned back (key lost or replaced, value damaged).
std::optional<std::string> Unprotect(const std::string& stored);

} // namespace platform
