#include "instance/prior_request.h"

#include "text/percent.h"

namespace instance {

namespace {

constexpr std::string_view kOpen = "open ";
constexpr std::string_view kLink = "link ";

bool NeedsEscape(unsigned char byte) {
    return byte <= ' ' || byte == '%' || byte >= 0x7F;
}

std::string Escape(std::string_view bytes) {
    std::string escaped;
    AppendPercentEscaped(escaped, bytes, NeedsEscape);
    return escaped;
}

} // namespace

std::string EncodeRequest(const PriorRequest& request) {
    switch (request.kind) {
    case PriorRequest::Kind::Show:
        return "show\n";
    case PriorRequest::Kind::Open:
        return std::string(kOpen) + Escape(request.name) + "\n";
    case PriorRequest::Kind::Link:
        return std::string(kLink) + Escape(request.link) + "\n";
    case PriorRequest::Kind::Activate:
        break;
    }
    return "activate\n";
}

std::variant<PriorRequest, std::string> DecodeRequest(std::string_view line) {
    if (line == "activate")
        return PriorRequest{PriorRequest::Kind::Activate, {}, {}};
    if (line == "show")
        return PriorRequest{PriorRequest::Kind::Show, {}, {}};
    if (line.starts_with(kOpen) && line.size() > kOpen.size()) {
        auto name = StrictPercentDecoded(line.substr(kOpen.size()), NeedsEscape);
        if (!name)
            return std::string("malformed request: badly escaped session name");
        return PriorRequest{PriorRequest::Kind::Open, std::move(*name), {}};
    }
    if (line == "open" || line == kOpen)
        return std::string("malformed request: open needs a session name");
    if (line.starts_with(kLink) && line.size() > kLink.size()) {
        auto link = StrictPercentDecoded(line.substr(kLink.size()), NeedsEscape);
        if (!link)
            return std::string("malformed request: badly escaped link");
        return PriorRequest{PriorRequest::Kind::Link, {}, std::move(*link)};
    }
    if (line == "link" || line == kLink)
        return std::string("malformed request: link needs a link");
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
