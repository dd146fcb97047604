// Completion in the quick-connect box: which entry completes, from which part of the
// text, and what the box then shows and selects.

#include "ui/win32/completion.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ui {
void PrintTo(const Completion& completion, std::ostream* out) {
    *out << "{entry " << completion.entry << ", \"" << completion.text << "\", rest from "
         << completion.selectFrom << "}";
}
} // namespace ui

namespace {

struct Case {
    const char* what;
    std::vector<std::string> history;
    std::string text;
    std::size_t selectionStart;
    std::size_t selectionEnd;
    char typed;
    std::optional<ui::Completion> expected;
};

class CompletionTest : public testing::TestWithParam<Case> {};

TEST_P(CompletionTest, CompletesFromTheTextBeforeTheSelection) {
    const Case& c = GetParam();
    const auto got = ui::Complete(c.history, c.text, c.selectionStart, c.selectionEnd, c.typed);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (!got)
        return;
    EXPECT_EQ(got->entry, c.expected->entry) << c.what;
    EXPECT_EQ(got->text, c.expected->text) << c.what;
    EXPECT_EQ(got->selectFrom, c.expected->selectFrom) << c.what;
}

const std::vector<std::string> kHistory = {"10.0.0.1", "host1", "Host2", "al", "alpha"};

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionTest,
    testing::Values(Case{"first letter into the emptied box", kHistory, "", 0, 0, '1',
                         ui::Completion{0, "10.0.0.1", 1}},
                    Case{"the letters typed keep their case, the rest is the entry's", kHistory,
                         "H", 1, 1, 'O', ui::Completion{1, "HOst1", 2}},
                    Case{"the first entry in the list's order wins, case aside", kHistory, "", 0, 0,
                         'h', ui::Completion{1, "host1", 1}},
                    Case{"typing on over the completed rest replaces it", kHistory, "host1", 2, 5,
                         's', ui::Completion{1, "host1", 3}},
                    Case{"an entry that is shorter than the candidate does not complete", kHistory,
                         "al", 2, 2, 'p', ui::Completion{4, "alpha", 3}},
                    Case{"a candidate equal to an entry selects nothing", kHistory, "a", 1, 1, 'l',
                         ui::Completion{3, "al", 2}},
                    Case{"with nothing selected the whole text counts, wherever the caret is",
                         {"host1"},
                         "hx",
                         1,
                         1,
                         'o',
                         std::nullopt},
                    Case{"no entry begins with the candidate", kHistory, "host", 4, 4, '9',
                         std::nullopt},
                    Case{"an empty history completes nothing", {}, "", 0, 0, 'a', std::nullopt},
                    Case{"a selection past the end of the text counts from the end",
                         {"ab"},
                         "a",
                         5,
                         9,
                         'b',
                         ui::Completion{0, "ab", 2}}));

} // namespace
