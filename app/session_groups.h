#pragma once

#include "app/menus.h"
#include "app/session_entry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

// A group of the "&Sessions" submenu: the entries whose names begin with the same parts,
// shown in a submenu of their own.
struct SessionGroup {
    // The group's own part of the names, its submenu's caption (a view into an entry's
    // name, valid while the entries are).
    std::string_view caption;
    // The bytes of the names that the groups down to this one take, separators included:
    // below it each name is read from there on.
    std::size_t prefixLength = 0;
    // The entries in it, as indices into the list's entries, in list order.
    std::vector<std::size_t> entries;
};

// An item of the "&Sessions" submenu that opens a session.
struct SessionItem {
    // The entry it opens, by its whole name (an index into the list's entries).
    std::size_t entry;
    // What remains of the name below its groups (a view into the entry's name).
    std::string_view caption;
    // ItemKind::Command, or ItemKind::Separator for a caption "-" (SessionItemKind()).
    ItemKind kind;
};

// What a menu of the "&Sessions" submenu holds: its groups first, then its sessions,
// each in list order (a group where its first entry stands).
struct SessionLevel {
    std::vector<SessionGroup> groups;
    std::vector<SessionItem> items;
};

// How the "&Sessions" submenu nests the sessions by the [S-OPTION] GroupSeparator
// setting. Set to one character, say "/", a session "prod/web/01" shows in the submenu
// "prod", in its submenu "web", as "01"; unset, empty, or longer than one character,
// every session is an item of the submenu itself.
//
// A name is cut at each separator that has at least one byte of the name on either
// side since the last cut, so no group and no item is captioned empty: "a//b" is "a",
// then "/b"; "/a" and "a/" are not cut. A group and a session may share a caption
// ("prod" and "prod/web"). Joined again, a session's groups and caption, each cut with
// the separator in between, give its whole name.
//
// The list's order need not keep a group's entries together (the locale's collation
// passes over punctuation), so each level is worked out from the entries it holds: the
// first over every entry, each group's over its own entries only.
class SessionGroups {
public:
    // The number of bytes of the character that text starts with (platform::CharacterLength).
    using CharacterLength = std::size_t (*)(std::string_view text);

    SessionGroups();
    // With `setting` as GroupSeparator's value, read a character at a time by `length`.
    explicit SessionGroups(const std::string& setting, CharacterLength length);

    // Whether the sessions are nested in groups at all.
    bool Nested() const { return !m_separator.empty(); }

    // The submenu itself (no group) or a group of it, for `entries`, the same entries the
    // group came from.
    SessionLevel Level(const std::vector<SessionEntry>& entries,
                       const SessionGroup* group = nullptr) const;

private:
    // Where `rest` is cut, or npos.
    std::size_t Cut(std::string_view rest) const;
    bool StartsCharacter(std::string_view text, std::size_t position) const;

    std::string m_separator;
    CharacterLength m_length;
};

// The GroupSeparator setting's SessionGroups, read in the system's text.
SessionGroups SessionGroupsOf(const std::string& setting);

// The groups whose submenus a face has made but not yet filled, by the handle it knows
// each submenu by.
class UnopenedGroups {
public:
    void Add(const void* submenu, SessionGroup group);
    // The group of `submenu` as it first opens; nothing later, or for any other menu.
    std::optional<SessionGroup> Open(const void* submenu);
    void Clear() { m_groups.clear(); }

private:
    std::unordered_map<const void*, SessionGroup> m_groups;
};

} // namespace app
