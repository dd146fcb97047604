#include "launch/password_problem.h"

#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

const std::string kLineBreak =
    "The password holds a line break, which PuTTY cannot read from its password file.";
const std::string kTooLong = "The password is longer than the 4095 bytes that can be handed to "
                             "PuTTY.";
const std::string kNul = "The password holds a NUL byte, which cannot be handed to PuTTY.";

struct ProblemCase {
    const char* what;
    std::string password;
    // "" for none. POSIX hands the password over in a pipe read as a file, Windows on
    // the command line.
    std::string posixProblem;
    std::string windowsProblem;
};

const ProblemCase kProblemCases[] = {
    {"an ordinary password", "s3cret \"pass\"\\", "", ""},
    {"an empty password", "", "", ""},
    {"4095 bytes, the most the pipe takes at once", std::string(4095, 'p'), "", ""},
    {"4096 bytes", std::string(4096, 'p'), kTooLong, ""},
    {"a line feed", "first\nsecond", kLineBreak, ""},
    {"a carriage return at the end", "s3cret\r", kLineBreak, ""},
    {"a NUL byte", "a\0b"s, kNul, kNul},
};

TEST(PasswordProblem, NamesWhatKeepsThePasswordFromPutty) {
    for (const auto& c : kProblemCases) {
        const std::string expected = platform::kUsesCommandLine ? c.windowsProblem : c.posixProblem;
        EXPECT_EQ(PasswordProblem(c.password).value_or(""), expected) << c.what;
    }
}

} // namespace
