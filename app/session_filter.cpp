#include "app/session_filter.h"

#include "app/best_match.h"

#include <algorithm>

namespace app {

namespace {

// The small letter of a capital encoded in two UTF-8 bytes (U+0080 to U+07FF); any other
// code point is returned as it is.
char32_t LowerTwoByte(char32_t c) {
    // The dotted capital I has no small letter of its own in two bytes.
    if (c == 0x130)
        return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // Latin Extended-A pairs its letters capital first, except for two runs.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x460 && c <= 0x481) ||
        (c >= 0x48A && c <= 0x4BF))
        return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    switch (c) {
    case 0x178:
        return 0xFF;
    case 0x386:
        return 0x3AC;
    case 0x388:
    case 0x389:
    case 0x38A:
        return c + 0x25;
    case 0x38C:
        return 0x3CC;
    case 0x38E:
    case 0x38F:
        return c + 0x3F;
    default:
        return c;
    }
}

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

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < folded.size() &&
                   (static_cast<unsigned char>(folded[i + 1]) & 0xC0) == 0x80) {
            const char32_t code = (char32_t(c & 0x1F) << 6) | (folded[i + 1] & 0x3F);
            const char32_t lower = LowerTwoByte(code);
            folded[i] = static_cast<char>(0xC0 | (lower >> 6));
            folded[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
            ++i;
        }
    }
    return folded;
}

std::string WithoutLastCharacter(const std::string& text) {
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 4 &&
           (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0 && lead < text.size()) {
        const auto c = static_cast<unsigned char>(text[lead - 1]);
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == text.size() - lead + 1)
            return text.substr(0, lead - 1);
    }
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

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
        m_hosts.push_back(FoldCase(host));
    m_hostsKnown = true;
    m_hitsQuery.clear();
}

void SessionFilter::FoldNames() {
    m_names.clear();
    if (m_entries) {
        m_names.reserve(m_entries->size());
        for (const SessionEntry& entry : *m_entries)
            m_names.push_back(FoldCase(entry.displayName));
    }
    m_namesFolded = true;
}

bool SessionFilter::Matches(std::size_t entry, const std::vector<std::string>& words) const {
    return ContainsAll(m_names[entry], words) ||
           (m_hostsKnown && entry < m_hosts.size() && ContainsAll(m_hosts[entry], words));
}

void SessionFilter::SetQuery(const std::string& query) {
    m_query = query;
    m_foldedQuery = FoldCase(query);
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
