#include "platform/collation.h"

#include "text/ascii.h"

#include <locale>
#include <stdexcept>

namespace platform {

namespace {

// The user's locale from the environment, once; the classic one where the system has none
// of that name.
const std::locale& UserLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

} // namespace

std::string ListOrderKey(std::string_view name) {
    const std::string folded = LowerAscii(std::string(name));
    // The C locale collates by bytes alone, which the folded name already does.
    const std::locale& locale = UserLocale();
    if (locale.name() == "C" || locale.name() == "POSIX")
        return folded;
    return std::use_facet<std::collate<char>>(locale).transform(folded.data(),
                                                                folded.data() + folded.size());
}

} // namespace platform
