#include "launch/password_problem.h"

#include "platform/process.h"

std::optional<std::string> PasswordProblem(const std::string& password) {
    if (password.find('\0') != std::string::npos)
        return "The password holds a NUL byte, which cannot be handed to PuTTY.";
    if (platform::kUsesCommandLine)
        return std::nullopt;
    if (password.find_first_of("\r\n") != std::string::npos)
        return "The password holds a line break, which PuTTY cannot read from its password "
               "file.";
    if (password.size() > platform::kMaxSecretLength)
        return "The password is longer than the " + std::to_string(platform::kMaxSecretLength) +
               " bytes that can be handed to PuTTY.";
    return std::nullopt;
}
