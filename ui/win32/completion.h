#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What the quick-connect box shows after completing a typed character.
struct Completion {
    // The history entry completed to.
    std::size_t entry = 0;
    std::string text;
    // The completed rest, which is selected, starts here.
    std::size_t selectFrom = 0;
};

// Completion of a character typed into the quick-connect box, whose text is `text` with
// the selection [selectionStart, selectionEnd). The candidate is the text before the
// selection (the whole text when nothing is selected) followed by `typed`. The first
// entry of `history` that begins with it, letter case ignored as the ANSI code page's
// letters compare, completes it: the box shows the candidate (as typed) followed by the
// rest of that entry. Nothing when no entry begins with the candidate: the character is
// then typed as usual.
std::optional<Completion> Complete(const std::vector<std::string>& history, std::string_view text,
                                   std::size_t selectionStart, std::size_t selectionEnd,
                                   char typed);

} // namespace ui
