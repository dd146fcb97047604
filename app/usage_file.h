#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

// How often a session was opened through the program, and when last.
struct SessionUsage {
    std::uint32_t count = 0;     // at least 1 for a session in the file
    std::int64_t lastOpened = 0; // seconds since 1970-01-01 UTC

    bool operator==(const SessionUsage&) const = default;
};

// What the usage file holds.
struct UsageData {
    // By the session's display name (its exact bytes).
    std::unordered_map<std::string, SessionUsage> sessions;
    // Quick-connect addresses, oldest first, each once, at most kHistoryLength.
    std::vector<std::string> history;

    bool operator==(const UsageData&) const = default;
};

inline constexpr std::size_t kHistoryLength = 50;

// The usage file's text. A first line "Quorvel usage 1", then one line per session,
// "session <count> <last opened> <name>", and one per address, "history <address>",
// oldest first; every line ends in LF. A name or address is written with every byte
// outside "!" to "~", and "%" itself, as "%" and two upper-case hex digits, so any
// bytes (NUL, CR, LF, blanks, "=", "[", bytes above 0x7F) stay on their one line.
std::string FormatUsageFile(const UsageData& data);

// Reads what FormatUsageFile writes, skipping what it would not have written: a file
// without the first line gives nothing; a line that does not end in LF (a file cut
// short), has a field missing or not a number, a count of 0 or an escape that is not
// "%" and two hex digits is skipped. CR before LF is allowed. A session named twice
// keeps its first line; an address listed twice keeps its last place; of more than
// kHistoryLength addresses the last are kept.
UsageData ParseUsageFile(std::string_view text);

} // namespace app
