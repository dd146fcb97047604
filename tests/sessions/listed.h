#pragma once

#include "sessions/session_list.h"

#include <string>
#include <vector>

// The display names the list shows, in its order (none when the sessions key cannot be
// opened).
inline std::vector<std::string> Listed() {
    std::vector<std::string> names;
    if (const auto entries = LoadSessionEntries())
        for (const SessionEntry& entry : *entries)
            names.push_back(entry.displayName);
    return names;
}
