#include "launch/link.h"

#include "launch/quick_connect_address.h"
#include "text/percent.h"

#include <algorithm>
#include <optional>

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSchemeCharacter(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

bool HoldsControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Why a decoded user or host (`what`: "user name", "host name") cannot be passed on, if
// it cannot.
std::optional<Refusal> ValueProblem(const std::string& value, const char* what) {
    if (value.starts_with('-'))
        return Refusal{std::string("The ") + what + " in the link begins with \"-\"."};
    if (HoldsControlCharacter(value))
        return Refusal{std::string("The ") + what + " in the link holds a control character."};
    return std::nullopt;
}

// The port in decimal without leading zeros, or nothing when it is not 1 to 65535.
std::optional<std::string> PortNumber(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit))
        return std::nullopt;
    long value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    if (value == 0)
        return std::nullopt;
    return std::to_string(value);
}

} // namespace

bool IsLink(std::string_view text) {
    const std::size_t end = text.find("://");
    return end != std::string_view::npos && end > 0 && IsAsciiLetter(text.front()) &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end),
                       IsSchemeCharacter);
}

std::variant<LinkArguments, Refusal> ParseLink(const std::string& link) {
    if (!IsLink(link))
        return Refusal{"This is not a link: it does not begin with a protocol and \"://\"."};
    const std::size_t schemeEnd = link.find("://");
    const std::string scheme = link.substr(0, schemeEnd);
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd =
        std::min(link.find_first_of("/?#", authorityStart), link.size());
    const std::string authority = link.substr(authorityStart, authorityEnd - authorityStart);

    LinkArguments out;
    std::string user;
    std::string hostAndPort = authority;
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
        const std::string userInformation = authority.substr(0, at);
        hostAndPort = authority.substr(at + 1);
        const std::size_t colon = userInformation.find(':');
        user = PercentDecoded(userInformation.substr(0, colon));
        out.passwordLeftOut = colon != std::string::npos && colon + 1 < userInformation.size();
    }

    // The address rules below trim control characters at the ends of the host and port;
    // a link holding one is refused, not mended.
    if (HoldsControlCharacter(hostAndPort))
        return Refusal{"The host name in the link holds a control character."};

    // The scheme stands where the quick-connect box takes a protocol, so both read
    // addresses by the one set of rules and refuse in the same words.
    const auto parsed = ParseQuickConnectAddress(scheme + "://" + hostAndPort, "");
    if (const auto* refusal = std::get_if<Refusal>(&parsed))
        return *refusal;
    const auto& address = std::get<QuickConnectAddress>(parsed);
    if (address.host.empty())
        return Refusal{"The link names no host."};
    if (address.protocol == "serial")
        return Refusal{"A link cannot open a serial line."};

    const std::string host = PercentDecoded(address.host);
    if (const auto problem = ValueProblem(host, "host name"))
        return *problem;
    if (host.find('@') != std::string::npos)
        return Refusal{"The host name in the link holds \"@\"."};
    if (const auto problem = ValueProblem(user, "user name"))
        return *problem;

    out.arguments.push_back("-" + address.protocol);
    if (!address.port.empty()) {
        const auto port = PortNumber(address.port);
        if (!port)
            return Refusal{"The port in the link is not a number from 1 to 65535."};
        out.arguments.insert(out.arguments.end(), {"-P", *port});
    }
    if (!user.empty())
        out.arguments.insert(out.arguments.end(), {"-l", user});
    out.arguments.push_back(host);
    return out;
}
