#pragma once

#include "launch/refusal.h"

#include <string>
#include <variant>

// An address as PuTTY is given it: "-<protocol>", "-P <port>" when there is a port,
// then the host. An empty host means PuTTY starts bare, with nothing of it passed.
struct QuickConnectAddress {
    std::string protocol; // one PuTTY has an option for, or "" to leave the choice to PuTTY
    std::string host;
    std::string port;

    bool operator==(const QuickConnectAddress&) const = default;
};

// Reads "[protocol:// or protocol/]host[:port][/anything]" as typed into the
// quick-connect box (or a session name opened as an address).
//
// Every "://" becomes "/"; text with a "/" gives the protocol (its first field) and
// the host (its second), both trimmed. The host's port follows a colon: "host:port",
// "[v6 address]:port" or "[v6 address]"; a host with two colons or more and no
// brackets is an IPv6 address with no port. Pieces cut at a colon or a bracket are
// trimmed; a host without either keeps its blanks. With no protocol typed, the
// default (the menu's choice, or "" for none) applies.
//
// The protocol is matched regardless of case against those PuTTY 0.78 takes as
// "-<protocol>" and given in lower case. Refused: any other protocol, a host
// beginning with "-" (PuTTY would read it as an option), and a "[" never closed or
// followed by anything but a port. An empty host is never refused.
std::variant<QuickConnectAddress, Refusal>
ParseQuickConnectAddress(const std::string& text, const std::string& defaultProtocol);

// The n-th field of `text` cut at the one-character `separator` (0 is the first);
// past the last separator, the rest of the text.
std::string SplitField(const std::string& separator, const std::string& text, int n);

// Removes every byte from 0x00 to 0x20 at both ends.
std::string Trim(const std::string& text);
