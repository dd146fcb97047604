#include "launch/putty_command.h"

#include "support/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using testing_support::ParseWindowsArgument;
using testing_support::SplitWindowsCommandLine;

namespace {

const std::string kPutty = "C:\\Tools\\putty.exe";
const std::string kQuotedPutty = "\"C:\\Tools\\putty.exe\"";
const std::string kSecret = platform::kSecretFileArgument;

struct CommandCase {
    const char* what;
    std::string target;
    std::string user;
    std::string password;
    bool hostMode;
    std::string defaultProtocol;
    // The Windows command line after the quoted path.
    std::string windowsTail;
    // The POSIX argument vector after the path.
    std::vector<std::string> posixTail;
    std::string secret;
};

const CommandCase kCommandCases[] = {
    {"plain address",
     "example.org",
     "",
     "",
     true,
     "ssh",
     " -ssh \"example.org\"",
     {"-ssh", "example.org"},
     ""},
    {"protocol prefix and port",
     "telnet://10.0.0.1:23",
     "",
     "",
     true,
     "ssh",
     " -telnet -P 23 \"10.0.0.1\"",
     {"-telnet", "-P", "23", "10.0.0.1"},
     ""},
    {"what follows the second slash is dropped",
     "ssh://host:2222/x",
     "",
     "",
     true,
     "ssh",
     " -ssh -P 2222 \"host\"",
     {"-ssh", "-P", "2222", "host"},
     ""},
    {"empty port adds no -P", "host:", "", "", true, "ssh", " -ssh \"host\"", {"-ssh", "host"}, ""},
    {"empty protocol takes the default",
     "/host",
     "",
     "",
     true,
     "telnet",
     " -telnet \"host\"",
     {"-telnet", "host"},
     ""},
    {"empty host after parsing starts PuTTY bare", "ssh://", "", "", true, "ssh", "", {}, ""},
    {"empty host between slashes", "x:///y", "", "", true, "ssh", "", {}, ""},
    {"no default protocol gives a lone hyphen",
     "example.org",
     "",
     "",
     true,
     "",
     " - \"example.org\"",
     {"-", "example.org"},
     ""},
    {"user and password are ignored for an address",
     "example.org",
     "root",
     "pw",
     true,
     "raw",
     " -raw \"example.org\"",
     {"-raw", "example.org"},
     ""},
    {"pieces are trimmed",
     " telnet / host : 23 ",
     "",
     "",
     true,
     "ssh",
     " -telnet -P 23 \"host\"",
     {"-telnet", "-P", "23", "host"},
     ""},
    {"control bytes are trimmed, 0x7F kept",
     "\t\x01raw/\x1fhost\x7f\n:\x02"
     "7\x20",
     "",
     "",
     true,
     "ssh",
     " -raw -P 7 \"host\x7f\"",
     {"-raw", "-P", "7", "host\x7f"},
     ""},
    {"an address without / and : keeps its blanks",
     " host ",
     "",
     "",
     true,
     "ssh",
     " -ssh \" host \"",
     {"-ssh", " host "},
     ""},
    {"protocol word with a blank stays one argument",
     "tel net://host:22 33",
     "",
     "",
     true,
     "ssh",
     " \"-tel net\" -P \"22 33\" \"host\"",
     {"-tel net", "-P", "22 33", "host"},
     ""},
    {"protocol word and port with quotes stay one argument",
     "a\"b/host:1\"2",
     "",
     "",
     true,
     "ssh",
     " \"-a\\\"b\" -P \"1\\\"2\" \"host\"",
     {"-a\"b", "-P", "1\"2", "host"},
     ""},
    {"host with a quote and a trailing backslash",
     "h\"o\\",
     "",
     "",
     true,
     "ssh",
     " -ssh \"h\\\"o\\\\\"",
     {"-ssh", "h\"o\\"},
     ""},
    {"every :// becomes /", "raw://a://b", "", "", true, "ssh", " -raw \"a\"", {"-raw", "a"}, ""},
    {"session with a user",
     "web",
     "root",
     "",
     false,
     "ssh",
     " -load \"web\" -l \"root\"",
     {"-load", "web", "-l", "root"},
     ""},
    {"session with user and password",
     "web",
     "root",
     "s3cret",
     false,
     "ssh",
     " -load \"web\" -l \"root\" -pw \"s3cret\"",
     {"-load", "web", "-l", "root", "-pwfile", kSecret},
     "s3cret"},
    {"password with blanks and quotes",
     "my server",
     "",
     "p \"w\"\\",
     false,
     "",
     " -load \"my server\" -pw \"p \\\"w\\\"\\\\\"",
     {"-load", "my server", "-pwfile", kSecret},
     "p \"w\"\\"},
    {"session name is never parsed as an address",
     "telnet://x:1",
     "",
     "",
     false,
     "ssh",
     " -load \"telnet://x:1\"",
     {"-load", "telnet://x:1"},
     ""},
    {"New Session: no arguments", "", "", "", false, "ssh", "", {}, ""},
    {"no session but a user", "", "bob", "", false, "ssh", " -l \"bob\"", {"-l", "bob"}, ""},
};

TEST(BuildPuttyCommand, FillsBothNativeForms) {
    for (const auto& c : kCommandCases) {
        SCOPED_TRACE(c.what);
        const auto command =
            BuildPuttyCommand(kPutty, c.target, c.user, c.password, c.hostMode, c.defaultProtocol);
        EXPECT_EQ(command.commandLine, kQuotedPutty + c.windowsTail);
        std::vector<std::string> argv{kPutty};
        argv.insert(argv.end(), c.posixTail.begin(), c.posixTail.end());
        EXPECT_EQ(command.argv, argv);
        EXPECT_EQ(command.secret, c.secret);
    }
}

TEST(BuildPuttyCommand, PasswordNeverInThePosixArguments) {
    const auto command =
        BuildPuttyCommand("/usr/bin/putty", "web", "root", "hunter2", false, "ssh");
    for (const auto& arg : command.argv) {
        EXPECT_EQ(arg.find("hunter2"), std::string::npos) << arg;
        EXPECT_NE(arg, "-pw");
    }
    EXPECT_EQ(command.secret, "hunter2");
}

struct QuoteCase {
    std::string value;
    std::string quoted;
};

const QuoteCase kQuoteCases[] = {
    {"", "\"\""},
    {"plain", "\"plain\""},
    {"two words", "\"two words\""},
    {"a\"b", "\"a\\\"b\""},             // a"b      -> "a\"b"
    {"\"", "\"\\\"\""},                 // "        -> "\""
    {"a\\", "\"a\\\\\""},               // a\       -> "a\\"
    {"C:\\dir\\", "\"C:\\dir\\\\\""},   // C:\dir\  -> "C:\dir\\"
    {"a\\b", "\"a\\b\""},               // a\b      -> "a\b"
    {"a\\\\b", "\"a\\\\b\""},           // a\\b     -> "a\\b"
    {"a\\\"b", "\"a\\\\\\\"b\""},       // a\"b     -> "a\\\"b"
    {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""}, // a\\"b    -> "a\\\\\"b"
    {"\\\\", "\"\\\\\\\\\""},           // \\       -> "\\\\"
    {"tab\there", "\"tab\there\""},
};

TEST(QuoteWindowsArgument, QuotesByTheWindowsRules) {
    for (const auto& c : kQuoteCases) {
        EXPECT_EQ(QuoteWindowsArgument(c.value), c.quoted) << c.value;
        std::size_t consumed = 0;
        EXPECT_EQ(ParseWindowsArgument(c.quoted, &consumed), c.value) << c.quoted;
        EXPECT_EQ(consumed, c.quoted.size()) << c.quoted;
    }
}

TEST(QuoteWindowsArgument, EveryArgumentOfTheCommandLineComesBackWhole) {
    const auto command = BuildPuttyCommand("C:\\Program Files\\PuTTY\\putty.exe", "it's \"x\"\\",
                                           "do\\\"main\\\\user\\", "p w\\\"\\", false, "ssh");
    const auto args = SplitWindowsCommandLine(command.commandLine);
    EXPECT_EQ(args, (std::vector<std::string>{"C:\\Program Files\\PuTTY\\putty.exe", "-load",
                                              "it's \"x\"\\", "-l", "do\\\"main\\\\user\\", "-pw",
                                              "p w\\\"\\"}));
}

struct SplitCase {
    std::string separator;
    std::string text;
    int n;
    std::string field;
};

const SplitCase kSplitCases[] = {
    {"/", "ssh/host", 0, "ssh"},
    {"/", "ssh/host", 1, "host"},
    {"/", "a/b/c", 1, "b"},
    {"/", "a/b/c", 2, "c"},
    {"/", "a/b/c", 3, "c"},
    {"/", "abc", 0, "abc"},
    {"/", "abc", 1, "abc"},
    {"/", "/host", 0, ""},
    {"/", "/host", 1, "host"},
    {"/", "x//y", 1, ""},
    {"/", "x//y", 2, "y"},
    {"/", "", 0, ""},
    {"/", "", 1, ""},
    {":", "host:", 0, "host"},
    {":", "host:", 1, ""},
    {":", ":23", 0, ""},
    {":", "host:22:33", 1, "22"},
};

TEST(SplitField, CutsAtTheSeparator) {
    for (const auto& c : kSplitCases)
        EXPECT_EQ(SplitField(c.separator, c.text, c.n), c.field)
            << "SplitField(\"" << c.separator << "\", \"" << c.text << "\", " << c.n << ")";
}

TEST(Trim, RemovesBytesUpToSpaceAtBothEnds) {
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim(" \t\r\n"), "");
    EXPECT_EQ(Trim(" a b "), "a b");
    EXPECT_EQ(Trim("\0\x01x\x20\x1f"s), "x");
    EXPECT_EQ(Trim("\x7f"
                   "x\x80\xff"),
              "\x7f"
              "x\x80\xff");
    EXPECT_EQ(Trim("\x21"), "\x21");
}

} // namespace
