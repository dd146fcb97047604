// Links such as ssh://alice@host:2222 read as PuTTY's arguments, or refused with a reason.

#include "launch/link.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace std::string_literals;

void PrintTo(const LinkArguments& link, std::ostream* out) {
    *out << "{";
    for (const std::string& argument : link.arguments)
        *out << " \"" << argument << "\"";
    *out << (link.passwordLeftOut ? " } password left out" : " }");
}

// Shared with the quick-connect tests of this program.
void PrintTo(const Refusal& refusal, std::ostream* out);

namespace {

using Args = std::vector<std::string>;
using Parsed = std::variant<LinkArguments, Refusal>;

LinkArguments Started(Args arguments, bool passwordLeftOut = false) {
    return {std::move(arguments), passwordLeftOut};
}

const Refusal kNoHost{"The link names no host."};
const Refusal kBadPort{"The port in the link is not a number from 1 to 65535."};

struct LinkCase {
    const char* what;
    std::string link;
    Parsed parsed;
};

const LinkCase kLinkCases[] = {
    {"user, host and port", "ssh://alice@host:2222",
     Started({"-ssh", "-P", "2222", "-l", "alice", "host"})},
    {"a host alone", "telnet://10.0.0.1", Started({"-telnet", "10.0.0.1"})},
    {"the scheme is matched without regard to case", "RLogin://Host:513",
     Started({"-rlogin", "-P", "513", "Host"})},
    {"every protocol PuTTY takes from a command line but serial", "raw://h:7",
     Started({"-raw", "-P", "7", "h"})},
    {"supdup", "supdup://h", Started({"-supdup", "h"})},
    {"ssh-connection", "ssh-connection://u@h", Started({"-ssh-connection", "-l", "u", "h"})},
    {"path, query and fragment are ignored", "ssh://h:22/home/x?a=b#top",
     Started({"-ssh", "-P", "22", "h"})},
    {"a query or fragment right after the host ends it", "ssh://h?x=1", Started({"-ssh", "h"})},
    {"an empty port is no port", "ssh://h:/", Started({"-ssh", "h"})},
    {"a port keeps its value, not its leading zeros", "ssh://h:0022",
     Started({"-ssh", "-P", "22", "h"})},
    {"the highest port", "ssh://h:65535", Started({"-ssh", "-P", "65535", "h"})},
    {"user and host are percent-decoded, upper and lower case hex", "ssh://al%69ce%2eb@h%C3%a9te",
     Started({"-ssh", "-l", "alice.b", "h\xC3\xA9te"})},
    {"a % that starts no escape stays", "ssh://100%@h%zz%4",
     Started({"-ssh", "-l", "100%", "h%zz%4"})},
    {"+ is not a blank", "ssh://a+b@h", Started({"-ssh", "-l", "a+b", "h"})},
    {"an IPv6 address in brackets with a port", "ssh://[fe80::1]:22",
     Started({"-ssh", "-P", "22", "fe80::1"})},
    {"an IPv6 address with a zone", "ssh://u@[fe80::1%25eth0]",
     Started({"-ssh", "-l", "u", "fe80::1%eth0"})},
    {"the user information ends at the last @", "ssh://a@b@h", Started({"-ssh", "-l", "a@b", "h"})},
    {"an empty user is no user", "ssh://@h", Started({"-ssh", "h"})},
    {"a password is left out and said so", "ssh://alice:s3cret@h:2222",
     Started({"-ssh", "-P", "2222", "-l", "alice", "h"}, true)},
    {"a password with a colon and an @ in it", "ssh://alice:a:b@c@h",
     Started({"-ssh", "-l", "alice", "h"}, true)},
    {"a password without a user", "ssh://:pw@h", Started({"-ssh", "h"}, true)},
    {"an empty password is no password", "ssh://alice:@h", Started({"-ssh", "-l", "alice", "h"})},

    {"no scheme", "alice@host",
     Refusal{"This is not a link: it does not begin with a protocol "
             "and \"://\"."}},
    {"a scheme that does not begin with a letter", "1ssh://h",
     Refusal{"This is not a link: it does not begin with a protocol and \"://\"."}},
    {"a protocol PuTTY does not have", "http://h", Refusal{"PuTTY has no protocol \"http\"."}},
    {"a serial line", "serial://ttyS0", Refusal{"A link cannot open a serial line."}},
    {"no host", "ssh://alice@", kNoHost},
    {"a port alone", "ssh://:22", kNoHost},
    {"a lone % stays", "ssh://%", Started({"-ssh", "%"})},
    {"a host that begins with -", "ssh://-oProxyCommand=x",
     Refusal{"\"-oProxyCommand=x\" is "
             "not a host name."}},
    {"a host that decodes to begin with -", "ssh://%2Dxhost",
     Refusal{"The host name in the link begins with \"-\"."}},
    {"an IPv6 host that decodes to begin with -", "ssh://[%2dx]",
     Refusal{"The host name in the link begins with \"-\"."}},
    {"a host that decodes to hold a control character", "ssh://h%0Aost",
     Refusal{"The host name in the link holds a control character."}},
    {"a host that decodes to hold DEL", "ssh://h%7f",
     Refusal{"The host name in the link holds a control character."}},
    {"a host that decodes to hold NUL", "ssh://h%00",
     Refusal{"The host name in the link holds a control character."}},
    {"a host that decodes to hold @", "ssh://alice@mallory%40h",
     Refusal{"The host name in the link holds \"@\"."}},
    {"a user that begins with -", "ssh://-oX@h",
     Refusal{"The user name in the link begins with "
             "\"-\"."}},
    {"a user that decodes to begin with -", "ssh://%2dl@h",
     Refusal{"The user name in the link begins with \"-\"."}},
    {"a user that decodes to hold a line break", "ssh://a%0d%0ab@h",
     Refusal{"The user name in the link holds a control character."}},
    {"a raw control character, which the address rules would trim", "ssh://\x01h",
     Refusal{"The host name in the link holds a control character."}},
    {"a password may hold anything; it is dropped", "ssh://u:\x01\n%00@h",
     Started({"-ssh", "-l", "u", "h"}, true)},
    {"port 0", "ssh://h:0", kBadPort},
    {"a port above 65535", "ssh://h:65536", kBadPort},
    {"a port far above 65535", "ssh://h:99999999999999999999999", kBadPort},
    {"a port with a sign", "ssh://h:+22", kBadPort},
    {"a port that is a name", "ssh://h:ssh", kBadPort},
    {"a port that is percent-encoded", "ssh://h:%32%32", kBadPort},
    {"a bracket never closed", "ssh://[::1:22", Refusal{"\"[::1:22\" is not a host name."}},
};

TEST(ParseLink, GivesPuttysArgumentsOrSaysWhy) {
    for (const auto& c : kLinkCases)
        EXPECT_EQ(ParseLink(c.link), c.parsed) << c.what << ": " << c.link;
}

TEST(ParseLink, RefusesEveryControlCharacterInTheUserOrHost) {
    for (int byte = 0; byte < 0x20; ++byte) {
        const char hex[] = {"0123456789ABCDEF"[byte / 16], "0123456789ABCDEF"[byte % 16], 0};
        EXPECT_TRUE(std::holds_alternative<Refusal>(ParseLink("ssh://u@h%"s + hex)))
            << "host with byte " << byte;
        EXPECT_TRUE(std::holds_alternative<Refusal>(ParseLink("ssh://u%"s + hex + "@h")))
            << "user with byte " << byte;
    }
}

struct IsLinkCase {
    std::string text;
    bool link;
};

const IsLinkCase kIsLinkCases[] = {
    {"ssh://h", true}, {"SSH://h", true},  {"a+b.c-d://", true},  {"x1://", true},
    {"://h", false},   {"1x://h", false},  {"ss h://h", false},   {"ssh:/h", false},
    {"ssh:h", false},  {"--show", false},  {"beep", false},       {"", false},
    {"-x://h", false}, {"s_h://h", false}, {"host/x://y", false},
};

TEST(IsLink, KnowsALinkByItsScheme) {
    for (const auto& c : kIsLinkCases)
        EXPECT_EQ(IsLink(c.text), c.link) << c.text;
}

} // namespace
