#pragma once

#include "app/session_entry.h"
#include "app/usage_store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The frecency of each entry of the list, in the list's order, worked out once for a
// list (and again after an opening was recorded), so that ranking the hits of every
// keystroke looks each one up by its index.
std::vector<std::uint64_t> EntryFrecencies(const std::vector<SessionEntry>& entries,
                                           const UsageStore& usage, UsageTime now);

// Which of the filter's hits is the best match, as a position in `hits` (indices into
// the list). `foldedNames` are the entries' names and `foldedQuery` the filter, both
// with letter case folded (platform::FoldCase); the query's surrounding blanks do not count.
// Best is a name that starts with the query, then the higher frecency (`frecencies`
// by entry index; an entry past its end counts 0), then the shorter name, then the
// earlier hit. Nothing without hits. Linear in the hits, with no lookup by name.
std::optional<std::size_t> BestMatch(const std::vector<std::size_t>& hits,
                                     const std::vector<std::string>& foldedNames,
                                     std::string_view foldedQuery,
                                     const std::vector<std::uint64_t>& frecencies);

} // namespace app
