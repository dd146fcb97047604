#pragma once

// The saved sessions as the list and the "&Sessions" submenu show them: by their
// display names (bytes), never by the key names behind them.

#include <optional>
#include <string>
#include <vector>

// One saved session as the list and the submenu show it.
struct SessionEntry {
    // The name's exact bytes: what every operation on the entry uses.
    std::string displayName;
};

// The saved sessions in the list's order: their key names sorted as the user's locale
// sorts text, upper and lower case together, each then decoded in place (so the key
// "%5Ax" shows "Zx" before "Bob"). A display name ends at its first NUL byte. Nothing
// when the sessions key cannot be opened or created.
std::optional<std::vector<SessionEntry>> LoadSessionEntries();

// Whether the list would show an entry of that name, read afresh.
bool IsListedSession(const std::string& displayName);
