#pragma once

#include "app/session_entry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A session's name as --list prints it: one line that a terminal shows as it stands.
// Control characters (bytes below 0x20, 0x7F, and the C1 controls U+0080 to U+009F in
// UTF-8, "\xC2\x80" to "\xC2\x9F"), which would break the line or reach the terminal as
// commands, and "%" itself are written as "%" and two upper-case hex digits, the escape of
// PuTTY's own key names; every other byte is written as it is.
std::string ListedName(std::string_view name);

// What --list prints: each entry's ListedName() on a line of its own. `recentFirst`
// names sessions (most recent first) that go first, those the list holds, each once;
// then the other entries, in the list's order.
std::string ListingText(const std::vector<SessionEntry>& entries,
                        const std::vector<std::string>& recentFirst);

// The session that --open NAME names, `listed` telling whether the list holds a name:
// NAME read as --list prints names (each "%" and two hex digits made its byte) when
// that names a listed session, else NAME as it stands. So every line --list printed
// opens the session it stood for, and a name that merely looks escaped ("100%41")
// opens as typed unless its decoding is a listed session too.
std::string SessionNameToOpen(const std::string& argument,
                              const std::function<bool(const std::string&)>& listed);

} // namespace app
