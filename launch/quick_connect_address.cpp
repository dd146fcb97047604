#include "launch/quick_connect_address.h"

#include "text/ascii.h"

#include <algorithm>

namespace {

// The names PuTTY 0.78 (putty and plink alike) takes as "-<name>"; any other
// "-<word>" it refuses as an unknown option.
constexpr const char* kPuttyProtocols[] = {"ssh",    "telnet", "rlogin",        "raw",
                                           "serial", "supdup", "ssh-connection"};

// Every occurrence of `from` replaced by `to`, left to right, without overlap.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

Refusal NotAHostName(const std::string& host) {
    return {"\"" + host + "\" is not a host name."};
}

// Splits `address` (what follows the protocol) into host and port.
std::variant<QuickConnectAddress, Refusal> SplitHostAndPort(const std::string& address) {
    QuickConnectAddress out;
    const std::string trimmed = Trim(address);
    if (trimmed.starts_with('[')) {
        const std::size_t close = trimmed.find(']');
        if (close == std::string::npos)
            return NotAHostName(trimmed);
        const std::string rest = Trim(trimmed.substr(close + 1));
        if (!rest.empty() && !rest.starts_with(':'))
            return NotAHostName(trimmed);
        out.host = Trim(trimmed.substr(1, close - 1));
        if (!rest.empty())
            out.port = Trim(SplitField(":", rest, 1));
        return out;
    }
    const auto colons = std::count(address.begin(), address.end(), ':');
    if (colons == 0) {
        out.host = address;
    } else if (colons == 1) {
        out.port = Trim(SplitField(":", address, 1));
        out.host = Trim(SplitField(":", address, 0));
    } else {
        out.host = trimmed;
    }
    return out;
}

} // namespace

std::string SplitField(const std::string& separator, const std::string& text, int n) {
    if (separator.empty())
        return text;
    std::string rest = text;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = rest.find(separator);
        if (at != std::string::npos)
            rest.erase(0, at + separator.size());
    }
    const std::size_t at = rest.find(separator);
    return at == std::string::npos ? rest : rest.substr(0, at);
}

std::string Trim(const std::string& text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::variant<QuickConnectAddress, Refusal>
ParseQuickConnectAddress(const std::string& text, const std::string& defaultProtocol) {
    std::string address = ReplaceAll(text, "://", "/");
    std::string protocol;
    if (address.find('/') != std::string::npos) {
        protocol = Trim(SplitField("/", address, 0));
        address = Trim(SplitField("/", address, 1));
    }
    auto split = SplitHostAndPort(address);
    if (std::holds_alternative<Refusal>(split))
        return split;
    auto& parsed = std::get<QuickConnectAddress>(split);
    if (parsed.host.empty())
        return QuickConnectAddress{}; // PuTTY starts bare, whatever else was typed
    if (parsed.host.starts_with('-'))
        return NotAHostName(parsed.host);

    if (protocol.empty())
        protocol = defaultProtocol;
    if (!protocol.empty()) {
        // ASCII only: the outcome must not hang on the locale the program runs in.
        parsed.protocol = LowerAscii(protocol);
        if (std::find(std::begin(kPuttyProtocols), std::end(kPuttyProtocols), parsed.protocol) ==
            std::end(kPuttyProtocols))
            return Refusal{"PuTTY has no protocol \"" + protocol + "\"."};
    }
    return split;
}
