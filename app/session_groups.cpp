#include "app/session_groups.h"

#include "platform/charset.h"

#include <algorithm>
#include <utility>

namespace app {

SessionGroups::SessionGroups()
    : m_length(platform::CharacterLength) {}

SessionGroups::SessionGroups(const std::string& setting, CharacterLength length)
    : m_length(length) {
    if (!setting.empty() && length(setting) == setting.size())
        m_separator = setting;
}

SessionGroups SessionGroupsOf(const std::string& setting) {
    return SessionGroups(setting, platform::CharacterLength);
}

// A byte below 0x80 is a character of its own in UTF-8 and in every ANSI code page (a
// double-byte character's lead byte is above it), so only a name with other bytes before
// the separator is read a character at a time.
bool SessionGroups::StartsCharacter(std::string_view text, std::size_t position) const {
    const auto wide = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (std::none_of(text.begin(), text.begin() + std::ptrdiff_t(position), wide))
        return true;
    std::size_t at = 0;
    while (at < position)
        at += std::max<std::size_t>(1, m_length(text.substr(at)));
    return at == position;
}

std::size_t SessionGroups::Cut(std::string_view rest) const {
    if (m_separator.empty())
        return std::string_view::npos;
    // A cut has a byte of the name before it and one after it.
    for (std::size_t from = 1;;) {
        const std::size_t at = rest.find(m_separator, from);
        if (at == std::string_view::npos || at + m_separator.size() >= rest.size())
            return std::string_view::npos;
        if (StartsCharacter(rest, at))
            return at;
        from = at + 1;
    }
}

SessionLevel SessionGroups::Level(const std::vector<SessionEntry>& entries,
                                  const SessionGroup* group) const {
    SessionLevel level;
    const std::size_t offset = group ? group->prefixLength : 0;
    std::unordered_map<std::string_view, std::size_t> groupAt;
    // The list's order mostly keeps a group's entries together: the group of the entry
    // before is tried first, without hashing.
    std::size_t last = 0;
    const auto place = [&](std::size_t index) {
        const std::string_view rest = std::string_view(entries[index].displayName).substr(offset);
        const std::size_t cut = Cut(rest);
        if (cut == std::string_view::npos) {
            level.items.push_back({index, rest, SessionItemKind(rest)});
            return;
        }
        const std::string_view part = rest.substr(0, cut);
        if (level.groups.empty() || level.groups[last].caption != part) {
            const auto [at, added] = groupAt.try_emplace(part, level.groups.size());
            if (added)
                level.groups.push_back({part, offset + cut + m_separator.size(), {}});
            last = at->second;
        }
        level.groups[last].entries.push_back(index);
    };
    if (group) {
        for (const std::size_t index : group->entries)
            place(index);
    } else {
        for (std::size_t index = 0; index < entries.size(); ++index)
            place(index);
    }
    return level;
}

void UnopenedGroups::Add(const void* submenu, SessionGroup group) {
    m_groups.emplace(submenu, std::move(group));
}

std::optional<SessionGroup> UnopenedGroups::Open(const void* submenu) {
    const auto unopened = m_groups.find(submenu);
    if (unopened == m_groups.end())
        return std::nullopt;
    SessionGroup group = std::move(unopened->second);
    m_groups.erase(unopened);
    return group;
}

} // namespace app
