#include "launch/quick_connect_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace std::string_literals;

void PrintTo(const QuickConnectAddress& address, std::ostream* out) {
    *out << "{protocol \"" << address.protocol << "\", host \"" << address.host << "\", port \""
         << address.port << "\"}";
}

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << "refused: " << refusal.reason;
}

namespace {

using Parsed = std::variant<QuickConnectAddress, Refusal>;

struct AddressCase {
    const char* what;
    std::string text;
    std::string defaultProtocol;
    Parsed parsed;
};

const AddressCase kAddressCases[] = {
    {"a host alone keeps its blanks", " host ", "ssh", QuickConnectAddress{"ssh", " host ", ""}},
    {"protocol, host and port are trimmed", " telnet / host : 23 ", "ssh",
     QuickConnectAddress{"telnet", "host", "23"}},
    {"control bytes are trimmed, 0x7F kept",
     "\t\x01raw/\x1fhost\x7f\n:\x02"
     "7\x20",
     "ssh", QuickConnectAddress{"raw", "host\x7f", "7"}},
    {"what follows the second slash is dropped", "ssh://host:2222/x", "telnet",
     QuickConnectAddress{"ssh", "host", "2222"}},
    {"every :// becomes /", "raw://a://b", "ssh", QuickConnectAddress{"raw", "a", ""}},
    {"an empty port is no port", "host:", "ssh", QuickConnectAddress{"ssh", "host", ""}},
    {"an empty protocol takes the default", "/host", "telnet",
     QuickConnectAddress{"telnet", "host", ""}},
    {"with no protocol typed or chosen there is none", "host:22", "",
     QuickConnectAddress{"", "host", "22"}},
    {"a protocol is matched regardless of case", "SSH://upper", "raw",
     QuickConnectAddress{"ssh", "upper", ""}},
    {"serial is a PuTTY protocol", "Serial/ttyS0", "ssh",
     QuickConnectAddress{"serial", "ttyS0", ""}},
    {"supdup is a PuTTY protocol", "supdup://h", "ssh", QuickConnectAddress{"supdup", "h", ""}},
    {"ssh-connection is a PuTTY protocol", "ssh-connection://h", "ssh",
     QuickConnectAddress{"ssh-connection", "h", ""}},
    {"an IPv6 address in brackets with a port", "[fe80::1]:2222", "ssh",
     QuickConnectAddress{"ssh", "fe80::1", "2222"}},
    {"an IPv6 address in brackets alone", "[::1]", "ssh", QuickConnectAddress{"ssh", "::1", ""}},
    {"blanks inside and around the brackets are trimmed", " [ ::1 ] : 22 ", "ssh",
     QuickConnectAddress{"ssh", "::1", "22"}},
    {"an IPv6 address after a protocol, with a path", "telnet://[fe80::1]:23/x", "ssh",
     QuickConnectAddress{"telnet", "fe80::1", "23"}},
    {"a host name in brackets", "[host]:7", "ssh", QuickConnectAddress{"ssh", "host", "7"}},
    {"two colons without brackets are an address with no port", "::1", "ssh",
     QuickConnectAddress{"ssh", "::1", ""}},
    {"more colons without brackets are an address with no port", " fe80::1:2 ", "ssh",
     QuickConnectAddress{"ssh", "fe80::1:2", ""}},
    {"an empty host starts PuTTY bare", "ssh://", "ssh", QuickConnectAddress{}},
    {"an empty host starts PuTTY bare whatever the protocol", "x:///y", "ssh",
     QuickConnectAddress{}},
    {"a port without a host starts PuTTY bare", ":22", "ssh", QuickConnectAddress{}},
    {"empty brackets start PuTTY bare", "[]:22", "ssh", QuickConnectAddress{}},
    {"a protocol PuTTY does not have", "http://x", "ssh",
     Refusal{"PuTTY has no protocol \"http\"."}},
    {"a protocol word with a blank", "tel net://host", "ssh",
     Refusal{"PuTTY has no protocol \"tel net\"."}},
    {"a default protocol PuTTY does not have", "host", "http",
     Refusal{"PuTTY has no protocol \"http\"."}},
    {"a host that begins with a hyphen", "-oops", "ssh", Refusal{"\"-oops\" is not a host name."}},
    {"a host that begins with a hyphen, after a protocol and before a port", "ssh://-X:22", "ssh",
     Refusal{"\"-X\" is not a host name."}},
    {"a host in brackets that begins with a hyphen", "[-x]", "ssh",
     Refusal{"\"-x\" is not a host name."}},
    {"a bracket never closed", "[::1", "ssh", Refusal{"\"[::1\" is not a host name."}},
    {"text after the brackets that is no port", "[::1]x", "ssh",
     Refusal{"\"[::1]x\" is not a host name."}},
};

TEST(ParseQuickConnectAddress, GivesWhatPuttyAcceptsOrSaysWhy) {
    for (const auto& c : kAddressCases)
        EXPECT_EQ(ParseQuickConnectAddress(c.text, c.defaultProtocol), c.parsed) << c.what;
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
