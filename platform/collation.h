#pragma once

#include <string>
#include <string_view>

namespace platform {

// The order of the session list: text sorted as the user's locale sorts it, upper and lower
// case together. On Windows that is a sorted list box's own order (the user's default
// locale, case ignored, the names in the ANSI code page); elsewhere the locale's collation
// of the names with ASCII case folded, or byte order where the locale is C or POSIX.
//
// The key of `name` in that order: keys compared as byte strings (std::string's `<`) order
// their names so, and names the order holds equal have equal keys. A name is turned into
// its key once, so sorting n names costs n conversions rather than one per comparison. Keys
// are only comparable within one run of the program.
std::string ListOrderKey(std::string_view name);

} // namespace platform
