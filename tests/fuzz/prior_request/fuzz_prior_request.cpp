// The requests between copies, from any line a client may send: decoding never fails
// but by its answer, a request it accepts encodes back to one line that decodes to the
// same request, any session name or link survives the way there and back, and an answer
// is always one line that gives its text back.

#include "fuzz/fuzz_support.h"
#include "instance/prior_request.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

using instance::PriorRequest;

bool Same(const PriorRequest& a, const PriorRequest& b) {
    return a.kind == b.kind && a.name == b.name && a.link == b.link;
}

// One line: ends in its only newline, and holds no other line break.
void CheckOneLine(const std::string& line) {
    FUZZ_CHECK(!line.empty() && line.back() == '\n');
    FUZZ_CHECK(line.find_first_of("\r\n") == line.size() - 1);
}

void CheckRoundTrip(const PriorRequest& request) {
    const std::string line = instance::EncodeRequest(request);
    CheckOneLine(line);
    // Nothing in a name or link can end the line early or split the request at a blank.
    if (request.kind == PriorRequest::Kind::Open || request.kind == PriorRequest::Kind::Link)
        FUZZ_CHECK(line.find_first_of(std::string_view(" \t\0", 3), 5) == std::string::npos);
    const auto decoded = instance::DecodeRequest(std::string_view(line).substr(0, line.size() - 1));
    const auto* back = std::get_if<PriorRequest>(&decoded);
    // "open" names a session and "link" gives a link; without it either is refused, never
    // taken for another request.
    if ((request.kind == PriorRequest::Kind::Open && request.name.empty()) ||
        (request.kind == PriorRequest::Kind::Link && request.link.empty())) {
        FUZZ_CHECK(back == nullptr);
        return;
    }
    FUZZ_CHECK(back != nullptr);
    FUZZ_CHECK(Same(*back, request));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz_support::Bytes(data, size);

    // The bytes as a line read from a client.
    const auto decoded = instance::DecodeRequest(bytes);
    if (const auto* request = std::get_if<PriorRequest>(&decoded)) {
        FUZZ_CHECK(request->kind == PriorRequest::Kind::Open || request->name.empty());
        FUZZ_CHECK(request->kind == PriorRequest::Kind::Link || request->link.empty());
        CheckRoundTrip(*request);
    } else {
        const std::string& error = std::get<std::string>(decoded);
        FUZZ_CHECK(!error.empty());
        const std::string answer = instance::ErrorAnswer(error);
        CheckOneLine(answer);
        FUZZ_CHECK(instance::RefusalOf(std::string_view(answer).substr(0, answer.size() - 1)) ==
                   error);
    }

    // The bytes as a session's name, as a link, and as the text of a refusal.
    CheckRoundTrip(PriorRequest{PriorRequest::Kind::Open, bytes, {}});
    CheckRoundTrip(PriorRequest{PriorRequest::Kind::Link, {}, bytes});
    const std::string answer = instance::ErrorAnswer(bytes);
    CheckOneLine(answer);
    std::string flattened = bytes;
    for (char& c : flattened)
        if (c == '\n' || c == '\r')
            c = ' ';
    FUZZ_CHECK(instance::RefusalOf(std::string_view(answer).substr(0, answer.size() - 1)) ==
               flattened);
    return 0;
}
