#include "app/usage_file.h"

#include "text/percent.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_set>

namespace app {

namespace {

constexpr std::string_view kFirstLine = "Quorvel usage 1";
constexpr std::string_view kSessionWord = "session ";
constexpr std::string_view kHistoryWord = "history ";

// Every byte outside "!" to "~", and "%" itself, is written as an escape.
bool Escaped(unsigned char byte) {
    return byte <= 0x20 || byte >= 0x7F || byte == '%';
}

// A decimal number that fills `text` exactly.
template <typename Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Cuts the first blank-ended field off `line`.
std::optional<std::string_view> NextField(std::string_view& line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view field = line.substr(0, blank);
    line.remove_prefix(blank + 1);
    return field;
}

void ReadSessionLine(std::string_view line, UsageData& data) {
    const auto count = NextField(line);
    const auto last = NextField(line);
    if (!count || !last)
        return;
    const auto countValue = ParseNumber<std::uint32_t>(*count);
    const auto lastValue = ParseNumber<std::int64_t>(*last);
    auto name = StrictPercentDecoded(line, Escaped);
    if (!countValue || *countValue == 0 || !lastValue || !name)
        return;
    data.sessions.try_emplace(std::move(*name), SessionUsage{*countValue, *lastValue});
}

void ReadHistoryLine(std::string_view line, UsageData& data) {
    auto address = StrictPercentDecoded(line, Escaped);
    if (address && !address->empty())
        data.history.push_back(std::move(*address));
}

// Each address at its last place, the last kHistoryLength of them; linear, as a file
// may list many.
void KeepLastDistinct(std::vector<std::string>& history) {
    std::unordered_set<std::string_view> seen;
    std::vector<std::size_t> kept;
    for (std::size_t i = history.size(); i-- > 0 && kept.size() < kHistoryLength;)
        if (seen.insert(history[i]).second)
            kept.push_back(i);
    std::vector<std::string> out;
    out.reserve(kept.size());
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        out.push_back(std::move(history[*it]));
    history = std::move(out);
}

} // namespace

std::string FormatUsageFile(const UsageData& data) {
    // In name order, so that the same data always gives the same file.
    std::vector<const std::pair<const std::string, SessionUsage>*> sessions;
    sessions.reserve(data.sessions.size());
    for (const auto& session : data.sessions)
        sessions.push_back(&session);
    std::sort(sessions.begin(), sessions.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string out(kFirstLine);
    out += '\n';
    for (const auto* session : sessions) {
        out += kSessionWord;
        out += std::to_string(session->second.count);
        out += ' ';
        out += std::to_string(session->second.lastOpened);
        out += ' ';
        AppendPercentEscaped(out, session->first, Escaped);
        out += '\n';
    }
    for (const std::string& address : data.history) {
        out += kHistoryWord;
        AppendPercentEscaped(out, address, Escaped);
        out += '\n';
    }
    return out;
}

UsageData ParseUsageFile(std::string_view text) {
    UsageData data;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break; // cut short
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (first) {
            if (line != kFirstLine)
                return {};
            first = false;
        } else if (line.starts_with(kSessionWord)) {
            ReadSessionLine(line.substr(kSessionWord.size()), data);
        } else if (line.starts_with(kHistoryWord)) {
            ReadHistoryLine(line.substr(kHistoryWord.size()), data);
        }
    }
    KeepLastDistinct(data.history);
    return data;
}

} // namespace app
