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
    const char* what = "";
    std::string target{};
    std::string user{};
    std::string password{};
    bool hostMode = false;
    std::string defaultProtocol{};
    // Session mode: the session's "Protocol" value.
    std::string sessionProtocol{};
    // When not empty, the command is refused with these words.
    std::string refusal{};
    // The Windows command line after the quoted path.
    std::string windowsTail{};
    // The POSIX argument vector after the path.
    std::vector<std::string> posixTail{};
    std::string secret{};
};

const CommandCase kCommandCases[] = {
    {.what = "a plain address takes the default protocol",
     .target = "example.org",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .windowsTail = " -ssh \"example.org\"",
     .posixTail = {"-ssh", "example.org"}},
    {.what = "a protocol prefix and a port",
     .target = "telnet://10.0.0.1:23",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .windowsTail = " -telnet -P 23 \"10.0.0.1\"",
     .posixTail = {"-telnet", "-P", "23", "10.0.0.1"}},
    {.what = "with no default protocol no protocol option is passed",
     .target = "example.org",
     .hostMode = true,
     .windowsTail = " \"example.org\"",
     .posixTail = {"example.org"}},
    {.what = "a protocol typed in capitals is passed in lower case",
     .target = "SSH://upper",
     .hostMode = true,
     .defaultProtocol = "telnet",
     .windowsTail = " -ssh \"upper\"",
     .posixTail = {"-ssh", "upper"}},
    {.what = "an IPv6 address in brackets with a port",
     .target = "[fe80::1]:2222",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .windowsTail = " -ssh -P 2222 \"fe80::1\"",
     .posixTail = {"-ssh", "-P", "2222", "fe80::1"}},
    {.what = "an empty host starts PuTTY bare",
     .target = "ssh://",
     .hostMode = true,
     .defaultProtocol = "ssh"},
    {.what = "a port with a blank and a quote stays one argument",
     .target = "raw/host:2\"2 3",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .windowsTail = " -raw -P \"2\\\"2 3\" \"host\"",
     .posixTail = {"-raw", "-P", "2\"2 3", "host"}},
    {.what = "a host with a quote and a trailing backslash",
     .target = "h\"o\\",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .windowsTail = " -ssh \"h\\\"o\\\\\"",
     .posixTail = {"-ssh", "h\"o\\"}},
    {.what = "user and password are ignored for an address",
     .target = "example.org",
     .user = "root",
     .password = "pw",
     .hostMode = true,
     .defaultProtocol = "raw",
     .windowsTail = " -raw \"example.org\"",
     .posixTail = {"-raw", "example.org"}},
    {.what = "a protocol PuTTY does not have is refused",
     .target = "http://x",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .refusal = "PuTTY has no protocol \"http\"."},
    {.what = "a host PuTTY would take for an option is refused",
     .target = "-oops",
     .hostMode = true,
     .defaultProtocol = "ssh",
     .refusal = "\"-oops\" is not a host name."},
    {.what = "a session with a user",
     .target = "web",
     .user = "root",
     .windowsTail = " -load \"web\" -l \"root\"",
     .posixTail = {"-load", "web", "-l", "root"}},
    {.what = "a session with user and password",
     .target = "web",
     .user = "root",
     .password = "s3cret",
     .windowsTail = " -load \"web\" -l \"root\" -pw \"s3cret\"",
     .posixTail = {"-load", "web", "-l", "root", "-pwfile", kSecret},
     .secret = "s3cret"},
    {.what = "a password with blanks and quotes",
     .target = "my server",
     .password = "p \"w\"\\",
     .windowsTail = " -load \"my server\" -pw \"p \\\"w\\\"\\\\\"",
     .posixTail = {"-load", "my server", "-pwfile", kSecret},
     .secret = "p \"w\"\\"},
    {.what = "a telnet session starts without the password, with the user",
     .target = "router",
     .user = "admin",
     .password = "s3cret",
     .sessionProtocol = "telnet",
     .windowsTail = " -load \"router\" -l \"admin\"",
     .posixTail = {"-load", "router", "-l", "admin"}},
    {.what = "a bare ssh-connection session takes none either",
     .target = "s",
     .password = "s3cret",
     .sessionProtocol = "ssh-connection",
     .windowsTail = " -load \"s\"",
     .posixTail = {"-load", "s"}},
    {.what = "a password no protocol but SSH would take is not refused either",
     .target = "s",
     .password = "a\nb",
     .sessionProtocol = "raw",
     .windowsTail = " -load \"s\"",
     .posixTail = {"-load", "s"}},
    {.what = "a protocol PuTTY does not know is its default, SSH",
     .target = "s",
     .password = "s3cret",
     .sessionProtocol = "TELNET",
     .windowsTail = " -load \"s\" -pw \"s3cret\"",
     .posixTail = {"-load", "s", "-pwfile", kSecret},
     .secret = "s3cret"},
    {.what = "a password that cannot be handed over is refused with its problem",
     .target = "web",
     .user = "root",
     .password = "a\0b"s,
     .refusal = "The password holds a NUL byte, which cannot be handed to PuTTY."},
    {.what = "a session name is never read as an address",
     .target = "telnet://x:1",
     .defaultProtocol = "ssh",
     .windowsTail = " -load \"telnet://x:1\"",
     .posixTail = {"-load", "telnet://x:1"}},
    {.what = "a session name that looks like an option is the value of -load",
     .target = "-X",
     .windowsTail = " -load \"-X\"",
     .posixTail = {"-load", "-X"}},
    {.what = "New Session: no arguments"},
    {.what = "no session but a user",
     .user = "bob",
     .windowsTail = " -l \"bob\"",
     .posixTail = {"-l", "bob"}},
};

TEST(BuildPuttyCommand, FillsTheFormOfThisPlatformOnly) {
    for (const auto& c : kCommandCases) {
        SCOPED_TRACE(c.what);
        const auto built = BuildPuttyCommand(kPutty, c.target, c.user, c.password, c.hostMode,
                                             c.defaultProtocol, c.sessionProtocol);
        const auto* refusal = std::get_if<Refusal>(&built);
        EXPECT_EQ(refusal ? refusal->reason : "", c.refusal);
        if (refusal)
            continue;
        const auto& command = std::get<platform::ProcessCommand>(built);
        if (platform::kUsesCommandLine) {
            EXPECT_EQ(command.commandLine, kQuotedPutty + c.windowsTail);
            EXPECT_TRUE(command.argv.empty());
            EXPECT_TRUE(command.secret.empty());
        } else {
            std::vector<std::string> argv{kPutty};
            argv.insert(argv.end(), c.posixTail.begin(), c.posixTail.end());
            EXPECT_EQ(command.argv, argv);
            EXPECT_EQ(command.secret, c.secret);
            EXPECT_TRUE(command.commandLine.empty());
        }
    }
}

// What a link becomes: each argument reaches PuTTY as it stands, quoted on Windows only
// where the argument splitter would otherwise change it.
TEST(BuildPuttyCommand, PassesArgumentsAsTheyStand) {
    const std::vector<std::string> arguments = {"-telnet",         "-P",      "23", "-l",
                                                "do main\\\"user", "fe80::1", ""};
    const platform::ProcessCommand command = BuildPuttyCommand(kPutty, arguments);
    if (platform::kUsesCommandLine) {
        EXPECT_EQ(command.commandLine,
                  kQuotedPutty + " -telnet -P 23 -l \"do main\\\\\\\"user\" fe80::1 \"\"");
        std::vector<std::string> back = SplitWindowsCommandLine(command.commandLine);
        back.erase(back.begin());
        EXPECT_EQ(back, arguments);
        EXPECT_TRUE(command.argv.empty());
    } else {
        std::vector<std::string> argv{kPutty};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(command.argv, argv);
        EXPECT_TRUE(command.commandLine.empty());
    }
    EXPECT_TRUE(command.secret.empty());
}

TEST(QuoteWindowsArgument, EveryArgumentOfTheCommandLineComesBackWhole) {
    if (!platform::kUsesCommandLine)
        GTEST_SKIP() << "only Windows builds a command line";
    const auto built = BuildPuttyCommand("C:\\Program Files\\PuTTY\\putty.exe", "it's \"x\"\\",
                                         "do\\\"main\\\\user\\", "p w\\\"\\", false, "ssh", "ssh");
    const auto args =
        SplitWindowsCommandLine(std::get<platform::ProcessCommand>(built).commandLine);
    EXPECT_EQ(args, (std::vector<std::string>{"C:\\Program Files\\PuTTY\\putty.exe", "-load",
                                              "it's \"x\"\\", "-l", "do\\\"main\\\\user\\", "-pw",
                                              "p w\\\"\\"}));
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

} // namespace
