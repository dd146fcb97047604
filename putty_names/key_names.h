#pragma once

#include <cstdint>
#include <string>

// Session display names and the key names of their registry keys, escaped as PuTTY
// for Windows escapes them: space, "\", "*", "?", "%", bytes below 0x20 and above
// 0x7E, and a leading ".", each as "%" with two upper-case hex digits.

// Display name to key name.
std::string UrlEncode(const std::string& displayName);

// Key name to display name: "%" and the next two characters become the byte their
// hex value gives (lower-case digits too; a pair that is not hex gives 0x00 and a
// pair ending in "H" gives its first digit); a "%" without two characters after it
// gives 0x00 and ends the name. Every other character, "+" included, stands as it is.
std::string UrlDecode(const std::string& keyName);

// Hex digits to a value: upper-cased, one trailing "H" dropped, 0 at the first
// character that is not a hex digit.
std::uint64_t HexToInt64(const std::string& text);

// The key name PuTTY for Windows gives the session that `keyName` stands for here:
// the session name in Windows-1252 when it is UTF-8 that Windows-1252 can hold (else
// its bytes unchanged), escaped with UrlEncode.
std::string WindowsKeyName(const std::string& keyName);
