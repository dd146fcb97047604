#pragma once

#include "app/usage_file.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

using UsageTime = std::chrono::sys_seconds;

// The time an opening is recorded at.
inline UsageTime UsageNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// How strongly a session is to be offered first: often and recently opened sessions
// score high. The count of openings times a weight for the time since the last one,
// in the buckets of the z and zoxide directory jumpers: within the hour 16, within the
// day 8, within the week 2, older 1 (their 4, 2, 1/2 and 1/4, made whole). A session
// opened in the future (the clock was set back) counts as just opened. 0 for none.
std::uint64_t Frecency(const SessionUsage& usage, UsageTime now);

// Which sessions were opened through the program and when, and the quick-connect
// history, kept in a small file of their own (FormatUsageFile).
//
// The file is read once, when the store is made: a missing or unreadable file, or one
// above kMaxUsageFileSize, gives an empty store; a garbled one gives the lines that
// can be read. Every change then replaces the whole file atomically with what the
// store holds (platform::ReplaceFile: a new file is readable by its owner alone); a
// change the file cannot take stays in memory and is written with the next one.
//
// Bounds, so that old habits fade and the file stays small: when the counts add up to
// more than kAgingTotal, each is cut to nine tenths (rounded down, never below 1);
// beyond kMaxRemembered sessions, the one opened longest ago is forgotten (never the
// one just opened).
class UsageStore {
public:
    static constexpr std::size_t kMaxUsageFileSize = 16 << 20;
    static constexpr std::uint64_t kAgingTotal = 10000;
    static constexpr std::size_t kMaxRemembered = 10000;

    explicit UsageStore(std::string path);

    const std::string& path() const { return m_path; }

    // Each returns whether the file now holds the store's state.
    bool RecordOpening(const std::string& name, UsageTime when);
    // The session `from` is now called `to`; what was known of `to` is replaced.
    bool FollowRename(const std::string& from, const std::string& to);
    bool Forget(const std::string& name);
    // `address` becomes the newest; an empty one is not kept.
    bool AddToHistory(const std::string& address);

    // Frecency of the session of that name; 0 when it was never opened. One hash
    // lookup.
    std::uint64_t FrecencyOf(const std::string& name, UsageTime now) const;
    // The sessions opened through the program, the last opened first (then the more
    // often opened, then by their bytes).
    std::vector<std::string> RecentNames() const;
    // The quick-connect addresses, oldest first.
    const std::vector<std::string>& History() const { return m_data.history; }

private:
    bool Save();
    void Age();
    void DropOldest(std::size_t keep, const std::string* spare);

    std::string m_path;
    UsageData m_data;
    std::uint64_t m_total = 0;
    bool m_saved = true;
};

// The usage file beside the settings file at `settingsFilePath`.
std::string UsageFilePath(const std::string& settingsFilePath);

} // namespace app
