#include "app/session_filter.h"

#include "app/best_match.h"
#include "platform/charset.h"

#include <algorithm>

namespace app {

namespace {

std::vector<std::string> Words(const std::string& foldedQuery) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while ((start = foldedQuery.find_first_not_of(' ', start)) != std::string::npos) {
        const std::size_t end = std::min(foldedQuery.find(' ', start), foldedQuery.size());
        words.push_back(foldedQuery.substr(start, end - start));
        start = end;
    }
    return words;
}

bool ContainsAll(const std::string& text, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return text.find(word) != std::string::npos;
    });
}

} // namespace

void SessionFilter::SetEntries(const std::vector<SessionEntry>& entries) {
    m_entries = &entries;
    m_namesFolded = false;
    m_hostsKnown = false;
    m_hosts.clear();
    m_hitsQuery.clear();
}

void SessionFilter::SetHosts(const std::vector<std::string>& hosts) {
    m_hosts.clear();
    m_hosts.reserve(hosts.size());
    for (const std::string& host : hosts)
        m_hosts.push_back(platform::FoldCase(host));
    m_hostsKnown = true;
    m_hitsQuery.clear();
}

void SessionFilter::FoldNames() {
    m_names.clear();
    if (m_entries) {
        m_names.reserve(m_entries->size());
        for (const SessionEntry& entry : *m_entries)
            m_names.push_back(platform::FoldCase(entry.displayName));
    }
    m_namesFolded = true;
}

bool SessionFilter::Matches(std::size_t entry, const std::vector<std::string>& words) const {
    return ContainsAll(m_names[entry], words) ||
           (m_hostsKnown && entry < m_hosts.size() && ContainsAll(m_hosts[entry], words));
}

void SessionFilter::SetQuery(const std::string& query) {
    m_query = query;
    m_foldedQuery = platform::FoldCase(query);
    if (m_foldedQuery.empty()) {
        m_hits.clear();
        m_hitsQuery.clear();
        return;
    }
    if (!m_namesFolded)
        FoldNames();
    const std::vector<std::string> words = Words(m_foldedQuery);
    // Every word of a longer query holds a word of the shorter one, so an entry the
    // shorter one left out stays out.
    if (!m_hitsQuery.empty() && m_foldedQuery.starts_with(m_hitsQuery)) {
        std::erase_if(m_hits, [&](std::size_t entry) { return !Matches(entry, words); });
    } else {
        m_hits.clear();
        for (std::size_t entry = 0; entry < m_names.size(); ++entry)
            if (Matches(entry, words))
                m_hits.push_back(entry);
    }
    m_hitsQuery = m_foldedQuery;
}

std::optional<std::size_t> SessionFilter::BestHit() const {
    return BestMatch(m_hits, m_names, m_foldedQuery, m_frecencies);
}

} // namespace app
