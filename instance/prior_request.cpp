#include "instance/prior_request.h"

#include <optional>

namespace instance {

namespace {

constexpr std::string_view kOpen = "open ";
constexpr char kHex[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char byte) {
    return byte <= ' ' || byte == '%' || byte >= 0x7F;
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

std::string Escape(std::string_view bytes) {
    std::string escaped;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Nothing when the text holds a byte that should have been escaped or a "%" not
// followed by two hex digits.
std::optional<std::string> Unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (NeedsEscape(byte))
                return std::nullopt;
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
            return std::nullopt;
        bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
    }
    return bytes;
}

} // namespace

std::string EncodeRequest(const PriorRequest& request) {
    switch (request.kind) {
    case PriorRequest::Kind::Show:
        return "show\n";
    case PriorRequest::Kind::Open:
        return std::string(kOpen) + Escape(request.name) + "\n";
    case PriorRequest::Kind::Activate:
        break;
    }
    return "activate\n";
}

std::variant<PriorRequest, std::string> DecodeRequest(std::string_view line) {
    if (line == "activate")
        return PriorRequest{PriorRequest::Kind::Activate, {}};
    if (line == "show")
        return PriorRequest{PriorRequest::Kind::Show, {}};
    if (line.starts_with(kOpen) && line.size() > kOpen.size()) {
        auto name = Unescape(line.substr(kOpen.size()));
        if (!name)
            return std::string("malformed request: badly escaped session name");
        return PriorRequest{PriorRequest::Kind::Open, std::move(*name)};
    }
    if (line == "open" || line == kOpen)
        return std::string("malformed request: open needs a session name");
    return "unknown request";
}

std::string OkAnswer() {
    return "ok\n";
}

std::string ErrorAnswer(std::string_view text) {
    std::string line = "error " + std::string(text);
    // The answer is one line whatever the text holds.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line + "\n";
}

std::string RefusalOf(std::string_view answer) {
    if (answer == "ok")
        return {};
    if (answer.starts_with("error "))
        return std::string(answer.substr(6));
    return "unexpected answer from the running copy";
}

} // namespace instance
