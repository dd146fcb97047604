#pragma once

#include <string>

namespace platform::posix {

// The key that protects stored passwords as the desktop's Secret Service keeps it (GNOME
// Keyring, KWallet, KeePassXC: org.freedesktop.secrets on the session bus): one item of
// the schema "org.quorvel.Quorvel" with the attribute purpose=password-key, labelled
// "Quorvel password key", whose secret is the key in base64, in the default keyring.
//
// Only a Secret Service already on the bus is asked: one the bus could start on demand is
// left alone, as is a bus that would have to be started itself (no
// DBUS_SESSION_BUS_ADDRESS and no $XDG_RUNTIME_DIR/bus). Each call makes a connection of
// its own and closes it, so the process keeps nothing open between uses, and a bus that
// goes away never ends the program. libsecret (libsecret-1.so.0) is loaded on the first
// use that finds a session bus, and stays; where it cannot be loaded the keyring counts as
// Unreachable, since it may hold the key.
enum class KeyringState {
    Absent,      // no session bus, or no Secret Service on it
    Unreachable, // the Secret Service fails, or keeps the keyring locked
    NoKey,       // reachable and unlocked, and without the key
    Damaged,     // the item holds something other than a key
    Loaded,      // the key
};

// Looks the key up into `key` (crypto_secretbox_KEYBYTES bytes when Loaded), unlocking
// the keyring where it is locked (the desktop may ask the user).
KeyringState LoadKeyringKey(std::string& key);

// Stores `key` in the default keyring, in place of any key there; false when the Secret
// Service is not there or does not take it.
bool StoreKeyringKey(const std::string& key);

} // namespace platform::posix
