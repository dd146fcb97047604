#include "ui/win32/completion.h"

#include <algorithm>
#include <windows.h>

namespace ui {

namespace {

bool BeginsWith(const std::string& entry, const std::string& prefix) {
    return entry.size() >= prefix.size() &&
           CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry.data(), int(prefix.size()),
                          prefix.data(), int(prefix.size())) == CSTR_EQUAL;
}

} // namespace

std::optional<Completion> Complete(const std::vector<std::string>& history, std::string_view text,
                                   std::size_t selectionStart, std::size_t selectionEnd,
                                   char typed) {
    std::string candidate(selectionStart == selectionEnd
                              ? text
                              : text.substr(0, std::min(selectionStart, text.size())));
    candidate += typed;
    const auto found = std::find_if(history.begin(), history.end(), [&](const std::string& entry) {
        return BeginsWith(entry, candidate);
    });
    if (found == history.end())
        return std::nullopt;
    return Completion{std::size_t(found - history.begin()),
                      candidate + found->substr(candidate.size()), candidate.size()};
}

} // namespace ui
