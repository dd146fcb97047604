#include "app/best_match.h"

#include <tuple>

namespace app {

std::vector<std::uint64_t> EntryFrecencies(const std::vector<SessionEntry>& entries,
                                           const UsageStore& usage, UsageTime now) {
    std::vector<std::uint64_t> frecencies;
    frecencies.reserve(entries.size());
    for (const SessionEntry& entry : entries)
        frecencies.push_back(usage.FrecencyOf(entry.displayName, now));
    return frecencies;
}

std::optional<std::size_t> BestMatch(const std::vector<std::size_t>& hits,
                                     const std::vector<std::string>& foldedNames,
                                     std::string_view foldedQuery,
                                     const std::vector<std::uint64_t>& frecencies) {
    if (hits.empty())
        return std::nullopt;
    const std::size_t first = foldedQuery.find_first_not_of(' ');
    const std::string_view typed =
        first == std::string_view::npos
            ? std::string_view()
            : foldedQuery.substr(first, foldedQuery.find_last_not_of(' ') - first + 1);
    // Smaller is better in every place.
    const auto rank = [&](std::size_t hit) {
        const std::size_t entry = hits[hit];
        const std::string& name = foldedNames[entry];
        const std::uint64_t frecency = entry < frecencies.size() ? frecencies[entry] : 0;
        return std::make_tuple(!name.starts_with(typed), ~frecency, name.size(), hit);
    };
    std::size_t best = 0;
    auto bestRank = rank(0);
    for (std::size_t hit = 1; hit < hits.size(); ++hit) {
        const auto candidate = rank(hit);
        if (candidate < bestRank) {
            best = hit;
            bestRank = candidate;
        }
    }
    return best;
}

} // namespace app
