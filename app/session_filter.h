#pragma once

#include "app/session_entry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Which entries of the session list a typed filter leaves: those whose name, or whose host
// once known, contains every blank-separated word of the filter, letter case ignored. The
// names are folded on the first query after new entries, so a refresh costs nothing here;
// a query that only grows narrows the previous hits instead of looking at every entry.
class SessionFilter {
public:
    // `entries` stays alive and unchanged until the next call. Hosts become unknown.
    void SetEntries(const std::vector<SessionEntry>& entries);
    // The "HostName" of each entry, in the entries' order.
    void SetHosts(const std::vector<std::string>& hosts);
    bool HostsKnown() const { return m_hostsKnown; }

    // Applies `query` (bytes, as typed). An empty query leaves every entry.
    void SetQuery(const std::string& query);
    const std::string& Query() const { return m_query; }
    // The indices of the entries the query leaves, in the entries' order; empty for an
    // empty query.
    const std::vector<std::size_t>& Hits() const { return m_hits; }
    // How often and how recently each entry was opened (EntryFrecencies), in the entries'
    // order; kept until the next call, also across SetEntries().
    void SetFrecencies(std::vector<std::uint64_t> frecencies) {
        m_frecencies = std::move(frecencies);
    }
    // The position in Hits() of the best match (BestMatch): the name that starts with the
    // query, then the higher frecency, then the shortest name, then the first. Nothing
    // without hits.
    std::optional<std::size_t> BestHit() const;

private:
    void FoldNames();
    bool Matches(std::size_t entry, const std::vector<std::string>& words) const;

    const std::vector<SessionEntry>* m_entries = nullptr;
    std::vector<std::string> m_names;
    std::vector<std::string> m_hosts;
    std::vector<std::uint64_t> m_frecencies;
    bool m_namesFolded = false;
    bool m_hostsKnown = false;
    std::string m_query;
    std::string m_foldedQuery;
    std::vector<std::size_t> m_hits;
    // The query m_hits were found for, empty when they have to be found afresh.
    std::string m_hitsQuery;
};

} // namespace app
