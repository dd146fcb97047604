#pragma once

#include <optional>
#include <string>

// Why `password` cannot be handed to PuTTY whole, in words for the user; nothing when
// it can. Where it goes through PuTTY's password file (POSIX) that is a password
// with a line break (PuTTY reads the first line only) or longer than
// platform::kMaxSecretLength; everywhere, a password with a NUL byte.
std::optional<std::string> PasswordProblem(const std::string& password);
