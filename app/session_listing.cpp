#include "app/session_listing.h"

#include "text/percent.h"

#include <unordered_set>

namespace app {

namespace {

bool IsC1Lead(std::string_view name, std::size_t i) {
    return static_cast<unsigned char>(name[i]) == 0xC2 && i + 1 < name.size() &&
           static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(name[i + 1]) <= 0x9F;
}

bool IsControlOrPercent(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '%';
}

} // namespace

std::string ListedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsC1Lead(name, i)) {
            // Both bytes: an escaped lead byte alone would leave its continuation raw.
            AppendPercentEscaped(out, name.substr(i, 2), [](unsigned char) { return true; });
            ++i;
        } else {
            AppendPercentEscaped(out, name.substr(i, 1), IsControlOrPercent);
        }
    }
    return out;
}

std::string ListingText(const std::vector<SessionEntry>& entries,
                        const std::vector<std::string>& recentFirst) {
    std::string text;
    std::unordered_set<std::string_view> written;
    if (!recentFirst.empty()) {
        std::unordered_set<std::string_view> listed;
        listed.reserve(entries.size());
        for (const SessionEntry& entry : entries)
            listed.insert(entry.displayName);
        for (const std::string& name : recentFirst)
            if (listed.contains(name) && written.insert(name).second)
                text += ListedName(name) + '\n';
    }
    for (const SessionEntry& entry : entries)
        if (!written.contains(entry.displayName))
            text += ListedName(entry.displayName) + '\n';
    return text;
}

std::string SessionNameToOpen(const std::string& argument,
                              const std::function<bool(const std::string&)>& listed) {
    std::string decoded = PercentDecoded(argument);
    if (decoded != argument && listed(decoded))
        return decoded;
    return argument;
}

} // namespace app
