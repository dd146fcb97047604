#include "sessions/session_list.h"

#include "platform/collation.h"
#include "platform/registry.h"
#include "putty_names/key_names.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// The key names under SessionsKey, in the hive's order; the key is created when
// missing. Nothing when it cannot be opened or created.
std::optional<std::vector<std::string>> ReadSessionKeyNames() {
    platform::Registry registry;
    if (!registry.OpenKey(platform::SessionsKey, true))
        return std::nullopt;
    return registry.GetKeyNames();
}

// The list's order, decided here alone: a key per name, compared byte by byte, in the
// user's locale (platform/collation.h).
std::vector<std::string> ListOrderKeys(const std::vector<std::string>& keyNames) {
    std::vector<std::string> keys;
    keys.reserve(keyNames.size());
    for (const std::string& name : keyNames)
        keys.push_back(platform::ListOrderKey(name));
    return keys;
}

void SortKeyNames(std::vector<std::string>& keyNames) {
    const std::vector<std::string> keys = ListOrderKeys(keyNames);
    std::vector<std::size_t> order(keyNames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(keyNames.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(keyNames[index]));
    keyNames = std::move(sorted);
}

// A display name ends at its first NUL byte, which a key name such as "ab%zz" yields.
std::string DisplayName(const std::string& keyName) {
    const std::string decoded = UrlDecode(keyName);
    return decoded.substr(0, std::strlen(decoded.c_str()));
}

} // namespace

std::optional<std::vector<SessionEntry>> LoadSessionEntries() {
    auto keyNames = ReadSessionKeyNames();
    if (!keyNames)
        return std::nullopt;
    SortKeyNames(*keyNames);
    std::vector<SessionEntry> entries;
    entries.reserve(keyNames->size());
    for (const std::string& keyName : *keyNames)
        entries.push_back({DisplayName(keyName)});
    return entries;
}

bool IsListedSession(const std::string& displayName) {
    const auto keyNames = ReadSessionKeyNames();
    return keyNames && std::any_of(keyNames->begin(), keyNames->end(), [&](const auto& keyName) {
               return DisplayName(keyName) == displayName;
           });
}
