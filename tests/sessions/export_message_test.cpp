/*
 * Tests the text that ExportMessage builds from an ExportResult. When nothing was written, it says
 * "Save Failed" and lists nothing left out. Otherwise it says "Saved", followed by one "Left out:"
 * line when anything was dropped.
 */
#include "sessions/reg_export.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Why = platform::LeftOutSession::Why;

TEST(ExportMessage, SaysWhatWasWrittenAndWhatWasLeftOut) {
    // An ExportResult holds whether the file was written, a count of values left out, and the
    // sessions left out. Each session has its name, its reason and the name it clashes with.
    const struct Case {
        ExportResult result;
        std::string expected;
    } cases[] = {
        {{false, 0, {}}, "Save Failed"},
        // Nothing was exported, so nothing was left out of an export.
        {{false, 2, {{"big", Why::Unreadable, {}}}}, "Save Failed"},
        {{true, 0, {}}, "Saved"},
        {{true, 1, {}},
         "Saved\nLeft out: 1 value whose name holds a line break or NUL byte or is longer than "
         "16,383 characters, which a .reg file cannot carry."},
        {{true, 0, {{"big", Why::Unreadable, {}}}},
         "Saved\nLeft out: session 'big' (Failed to get data for 'big')."},
        {{true, 3, {{"web", Why::SameKeyOnWindows, "Web"}, {"big", Why::Unreadable, {}}}},
         "Saved\nLeft out: 3 values whose names hold a line break or NUL byte or are longer "
         "than 16,383 characters, which a .reg file cannot carry; session 'web' (the same key as "
         "'Web' on Windows: importing would "
         "merge them); session 'big' (Failed to get data for 'big')."},
    };
    // The value count comes first, singular for one, and the sessions follow in their given order,
    // joined by semicolons.
    for (const Case& c : cases)
        EXPECT_EQ(ExportMessage(c.result), c.expected);
}

} // namespace
