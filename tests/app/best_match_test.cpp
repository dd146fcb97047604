// The filter's best match: a name that starts with the filter, then the session used
// most often and most recently, then the shortest name, then list order.

#include "app/best_match.h"
#include "app/session_filter.h"
#include "platform/charset.h"

#include "support/test_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using app::BestMatch;
using Names = std::vector<std::string>;
using Hits = std::vector<std::size_t>;
using Frecencies = std::vector<std::uint64_t>;

struct RankCase {
    const char* what;
    Names names; // folded, in list order
    Hits hits;
    std::string query;
    Frecencies frecencies;
    std::optional<std::size_t> best; // a position in hits
};

const RankCase kRankCases[] = {
    {"no hits, no match", {"a"}, {}, "a", {5}, std::nullopt},
    {"with no usage, the shortest of the names that start with the filter",
     {"xweb", "web-long", "web"},
     {0, 1, 2},
     "web",
     {},
     2},
    {"the more used beats the shorter", {"web-long", "web"}, {0, 1}, "web", {9, 3}, 0},
    {"a name that starts with the filter beats the more used",
     {"old-web", "web-long"},
     {0, 1},
     "web",
     {1000, 1},
     1},
    {"the more used among names that do not start with the filter",
     {"a-web", "b-web-x"},
     {0, 1},
     "web",
     {0, 2},
     1},
    {"equal use: the shorter", {"web-2", "web"}, {0, 1}, "web", {4, 4}, 1},
    {"equal use and length: the first in the list", {"web-b", "web-a"}, {0, 1}, "web", {4, 4}, 0},
    {"frecencies are by entry, not by hit", {"web1", "zzz", "web2"}, {0, 2}, "web", {0, 0, 7}, 1},
    {"an entry past the frecencies counts 0", {"web1", "web2"}, {0, 1}, "web", {0}, 0},
    {"the blanks around the filter do not count", {"a web", "web-x"}, {0, 1}, "  web ", {}, 1},
    {"the highest frecency is not mistaken for none",
     {"w1", "w2"},
     {0, 1},
     "w",
     {1, UINT64_MAX},
     1},
};

TEST(BestMatch, RanksTheHits) {
    for (const auto& c : kRankCases)
        EXPECT_EQ(BestMatch(c.hits, c.names, c.query, c.frecencies), c.best) << c.what;
}

// Without usage the choice is the filter's own, so putting the ranking in its place
// changes nothing until sessions are opened.
TEST(BestMatch, WithoutUsageChoosesAsTheFilterDoes) {
    std::vector<app::SessionEntry> entries;
    Names folded;
    for (const char* name : {"Prod-DB-01", "prodweb", "staging-db", "DB", "db-x", "alpha"}) {
        entries.push_back({name});
        folded.push_back(platform::FoldCase(name));
    }
    app::SessionFilter filter;
    filter.SetEntries(entries);
    for (const char* query : {"db", "PROD", "a", " d", "x", "staging"}) {
        filter.SetQuery(query);
        EXPECT_EQ(BestMatch(filter.Hits(), folded, platform::FoldCase(query), {}), filter.BestHit())
            << query;
    }
}

TEST(EntryFrecencies, LooksUpEachEntryInTheStore) {
    testing_support::TestHome home;
    const app::UsageTime now{std::chrono::seconds(1700000000)};
    app::UsageStore store(home.root() + "/Quorvel.usage");
    store.RecordOpening("web", now);
    store.RecordOpening("web", now);
    store.RecordOpening("db", now - std::chrono::hours(48));
    store.RecordOpening("gone", now);
    EXPECT_EQ(app::EntryFrecencies({{"db"}, {"none"}, {"web"}}, store, now),
              (Frecencies{2, 0, 32}));
}

} // namespace
