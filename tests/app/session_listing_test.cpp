// What --list prints and how --open reads it back: a name is one line a terminal shows as
// it stands, and every line printed opens the session it stood for.

#include "app/session_listing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ListedName, EscapesWhatWouldBreakTheLineOrReachTheTerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"two words", "two words"},
        {"a\nb", "a%0Ab"},
        {"cr\r", "cr%0D"},
        {"tab\there", "tab%09here"},
        {"\x1B]0;title\x07red", "%1B]0;title%07red"},
        {"del\x7F", "del%7F"},
        {"100%", "100%25"},
        {std::string("nul\0x", 5), "nul%00x"},
        // UTF-8 stays readable; its C1 controls (U+009B is a CSI) are escaped whole.
        {"Z\xC3\xBCrich \xC2\xA0", "Z\xC3\xBCrich \xC2\xA0"},
        {"c1\xC2\x9B"
         "31m",
         "c1%C2%9B31m"},
        {"cut\xC2", "cut\xC2"},
        {"\xFF\x80", "\xFF\x80"},
    };
    for (const auto& [name, listed] : cases)
        EXPECT_EQ(app::ListedName(name), listed);
}

TEST(SessionNameToOpen, EveryListedLineOpensItsSessionAndLiteralNamesStillOpen) {
    const std::set<std::string> sessions = {"a\nb", "a%0Ab", "100%",       "100%25",
                                            "%41",  "50%",   "x\xC2\x9By", "web"};
    const auto listed = [&](const std::string& name) { return sessions.contains(name); };
    for (const std::string& name : sessions)
        EXPECT_EQ(app::SessionNameToOpen(app::ListedName(name), listed), name)
            << app::ListedName(name);

    // Typed by hand: what --list would print for another session means that session; a
    // name whose decoding is no session opens as typed.
    const std::pair<std::string, std::string> typed[] = {
        {"a%0Ab", "a\nb"}, {"100%25", "100%"}, {"%41", "%41"},
        {"50%", "50%"},    {"web", "web"},     {"nowhere%0A", "nowhere%0A"},
    };
    for (const auto& [argument, opened] : typed)
        EXPECT_EQ(app::SessionNameToOpen(argument, listed), opened) << argument;
}

TEST(ListingText, PutsTheRecentListedSessionsFirstThenTheRestInListOrder) {
    const std::vector<app::SessionEntry> entries = {{"alpha"}, {"beta"}, {"gamma\n"}, {"delta"}};
    EXPECT_EQ(app::ListingText(entries, {}), "alpha\nbeta\ngamma%0A\ndelta\n");
    EXPECT_EQ(app::ListingText(entries, {"gamma\n", "deleted meanwhile", "alpha", "gamma\n"}),
              "gamma%0A\nalpha\nbeta\ndelta\n");
}

} // namespace
