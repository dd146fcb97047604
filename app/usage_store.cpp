#include "app/usage_store.h"

#include "platform/file.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace app {

namespace {

constexpr std::uint64_t kHour = 60 * 60;
constexpr std::uint64_t kDay = 24 * kHour;
constexpr std::uint64_t kWeek = 7 * kDay;

std::int64_t Seconds(UsageTime time) {
    return time.time_since_epoch().count();
}

// The file's text, or "" when it is missing, unreadable or too large to be ours.
std::string ReadUsageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > static_cast<std::streamoff>(UsageStore::kMaxUsageFileSize))
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size))
        return {};
    return text;
}

} // namespace

std::uint64_t Frecency(const SessionUsage& usage, UsageTime now) {
    const std::int64_t current = Seconds(now);
    // Any two times the file may hold are apart by less than 2^64 seconds.
    const std::uint64_t age =
        usage.lastOpened >= current
            ? 0
            : static_cast<std::uint64_t>(current) - static_cast<std::uint64_t>(usage.lastOpened);
    const std::uint64_t weight = age <= kHour ? 16 : age <= kDay ? 8 : age <= kWeek ? 2 : 1;
    return usage.count * weight;
}

UsageStore::UsageStore(std::string path)
    : m_path(std::move(path))
    , m_data(ParseUsageFile(ReadUsageFile(m_path))) {
    for (const auto& [name, usage] : m_data.sessions)
        m_total += usage.count;
    if (m_data.sessions.size() > kMaxRemembered)
        DropOldest(kMaxRemembered, nullptr);
}

bool UsageStore::Save() {
    m_saved = platform::ReplaceFile(m_path, FormatUsageFile(m_data));
    return m_saved;
}

void UsageStore::DropOldest(std::size_t keep, const std::string* spare) {
    std::vector<std::pair<std::int64_t, const std::string*>> byAge;
    byAge.reserve(m_data.sessions.size());
    for (const auto& [name, usage] : m_data.sessions)
        if (!spare || name != *spare)
            byAge.emplace_back(usage.lastOpened, &name);
    const std::size_t drop = m_data.sessions.size() - keep;
    std::nth_element(byAge.begin(), byAge.begin() + static_cast<std::ptrdiff_t>(drop - 1),
                     byAge.end(), [](const auto& a, const auto& b) {
                         return a.first != b.first ? a.first < b.first : *a.second < *b.second;
                     });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < drop; ++i)
        names.push_back(*byAge[i].second);
    for (const std::string& name : names) {
        m_total -= m_data.sessions[name].count;
        m_data.sessions.erase(name);
    }
}

void UsageStore::Age() {
    m_total = 0;
    for (auto& [name, usage] : m_data.sessions) {
        usage.count = std::max<std::uint32_t>(1, std::uint64_t(usage.count) * 9 / 10);
        m_total += usage.count;
    }
}

bool UsageStore::RecordOpening(const std::string& name, UsageTime when) {
    SessionUsage& usage = m_data.sessions[name];
    if (usage.count < std::numeric_limits<std::uint32_t>::max()) {
        ++usage.count;
        ++m_total;
    }
    usage.lastOpened = Seconds(when);
    if (m_total > kAgingTotal)
        Age();
    if (m_data.sessions.size() > kMaxRemembered)
        DropOldest(kMaxRemembered, &name);
    return Save();
}

bool UsageStore::FollowRename(const std::string& from, const std::string& to) {
    const auto it = m_data.sessions.find(from);
    if (it == m_data.sessions.end() || from == to)
        return m_saved || Save();
    const SessionUsage usage = it->second;
    m_data.sessions.erase(it);
    if (const auto old = m_data.sessions.find(to); old != m_data.sessions.end()) {
        m_total -= old->second.count;
        old->second = usage;
    } else {
        m_data.sessions.emplace(to, usage);
    }
    return Save();
}

bool UsageStore::Forget(const std::string& name) {
    const auto it = m_data.sessions.find(name);
    if (it == m_data.sessions.end())
        return m_saved || Save();
    m_total -= it->second.count;
    m_data.sessions.erase(it);
    return Save();
}

bool UsageStore::AddToHistory(const std::string& address) {
    auto& history = m_data.history;
    if (address.empty() || (!history.empty() && history.back() == address))
        return m_saved || Save();
    std::erase(history, address);
    history.push_back(address);
    if (history.size() > kHistoryLength)
        history.erase(history.begin());
    return Save();
}

std::uint64_t UsageStore::FrecencyOf(const std::string& name, UsageTime now) const {
    const auto it = m_data.sessions.find(name);
    return it == m_data.sessions.end() ? 0 : Frecency(it->second, now);
}

std::vector<std::string> UsageStore::RecentNames() const {
    std::vector<const std::pair<const std::string, SessionUsage>*> sessions;
    sessions.reserve(m_data.sessions.size());
    for (const auto& session : m_data.sessions)
        sessions.push_back(&session);
    std::sort(sessions.begin(), sessions.end(), [](const auto* a, const auto* b) {
        if (a->second.lastOpened != b->second.lastOpened)
            return a->second.lastOpened > b->second.lastOpened;
        if (a->second.count != b->second.count)
            return a->second.count > b->second.count;
        return a->first < b->first;
    });
    std::vector<std::string> names;
    names.reserve(sessions.size());
    for (const auto* session : sessions)
        names.push_back(session->first);
    return names;
}

std::string UsageFilePath(const std::string& settingsFilePath) {
    const std::size_t slash = settingsFilePath.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : settingsFilePath.substr(0, slash + 1)) +
           "Quorvel.usage";
}

} // namespace app
