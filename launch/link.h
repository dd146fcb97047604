#pragma once

#include "launch/refusal.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A link such as "ssh://alice@host:2222", read as PuTTY's arguments.
struct LinkArguments {
    // What follows PuTTY's path: "-<protocol>", then "-P <port>" when the link has a
    // port, "-l <user>" when it has a user, and the host last. On Windows the user and
    // the host are values to quote; the other pieces hold no blank or quote.
    std::vector<std::string> arguments;
    // The link held a password ("user:password@host"). It is never passed on, and the
    // user is told so (kLinkPasswordNotice).
    bool passwordLeftOut = false;

    bool operator==(const LinkArguments&) const = default;
};

// What the user is shown when a link's password was left out.
inline constexpr const char* kLinkPasswordNotice =
    "The password in the link was not passed on to PuTTY: type it when PuTTY asks.";

// Whether `text` has the form of a link, "<scheme>://...", the scheme a letter followed
// by letters, digits, "+", "-" or ".". Anything else on a command line is not one.
bool IsLink(std::string_view text);

// Reads "<scheme>://[user[:password]@]host[:port][/path][?query][#fragment]".
//
// The authority ends at the first "/", "?" or "#"; what follows is ignored. The user
// information ends at the authority's last "@" and the user at its first ":"; a
// password is dropped. Host and port are then split by the quick-connect rules
// (ParseQuickConnectAddress, with no default protocol): the scheme is the protocol,
// matched without regard to case against the same table and refused in the same
// words, "[v6 address]:port" is an IPv6 address, and a host beginning with "-" is
// refused. The user and the host are then percent-decoded ("%" and two hex digits;
// any other "%" stays as it is).
//
// Refused as well: something that is no link, a serial line (PuTTY's -serial opens a
// local device, which a link from a browser must not choose), a link without a host, a
// port that is not a number from 1 to 65535, and a decoded user or host that begins
// with "-" or holds a control character (below 0x20, or 0x7F), or a host holding "@"
// (PuTTY would read what stands before it as the user name).
std::variant<LinkArguments, Refusal> ParseLink(const std::string& link);
