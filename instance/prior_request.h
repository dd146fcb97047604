#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace instance {

// What a later copy asks of the first one, one request a line at the meeting place:
//   activate      restore the window if minimised and bring it forward
//   show          show the window as the tray icon's double-click does
//   open <name>   open that saved session as a double-click on it does
//   link <link>   start PuTTY for a link such as "ssh://alice@host:2222"
// The name and the link are percent-escaped (every byte below "!", "%" and every byte
// from 0x7F on), so any bytes at all survive the line. The first copy answers each line
// with "ok" or "error <text>".
struct PriorRequest {
    enum class Kind { Activate, Show, Open, Link };
    Kind kind = Kind::Activate;
    std::string name; // Open only: the session's display name, its exact bytes
    std::string link; // Link only: the link as it was given, its exact bytes
};

// The longest request line, newline excluded, that the first copy reads.
inline constexpr std::size_t kMaxRequestLine = 64 * 1024;

// The request's line, newline included.
std::string EncodeRequest(const PriorRequest& request);

// A line as read, its newline already removed: the request, or the text of the
// error to answer.
std::variant<PriorRequest, std::string> DecodeRequest(std::string_view line);

// The answer lines, newline included.
std::string OkAnswer();
std::string ErrorAnswer(std::string_view text);

// An answer line with its newline removed: empty for "ok", else the error's text.
std::string RefusalOf(std::string_view answer);

} // namespace instance
