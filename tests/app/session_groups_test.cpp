// The "&Sessions" submenu nested by GroupSeparator: how names are cut into groups in
// every encoding the program meets, the order of a level, the separator line, and that
// each item opens its entry's whole name; the setting read, written back and leaving the
// list flat.

#include "core_fixture.h"

#include "app/session_groups.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using app::SessionGroups;

// The encodings of the system's text, a character at a time, as the platform reads them.
std::size_t SingleByte(std::string_view text) {
    return text.empty() ? 0 : 1;
}

std::size_t Utf8(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    return length <= text.size() ? length : 1;
}

// Code page 932: 0x81-0x9F and 0xE0-0xFC lead a second byte, which may be "\" (0x5C).
std::size_t ShiftJis(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const bool leads = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return leads && text.size() >= 2 ? 2 : 1;
}

struct GroupCase {
    const char* sentence;
    SessionGroups::CharacterLength length;
    std::string separator;
    std::vector<std::string> names; // in list order
    // The submenu as opened all the way down: "group[...]" for a group, an item's caption,
    // "<line>" for a separator line, "," between them.
    std::string shown;
};

const GroupCase kGroupCases[] = {
    {"unset the submenu is flat", Utf8, "", {"prod/web/01", "lab"}, "prod/web/01,lab"},
    {"nested groups",
     Utf8,
     "/",
     {"prod/web/01", "prod/web/02", "prod/db", "lab"},
     "prod[web[01,02],db],lab"},
    {"groups first then sessions each in list order and a group may share its caption with a "
     "session",
     Utf8,
     "/",
     {"x", "b/1", "prod", "prod/web", "b/2"},
     "b[1,2],prod[web],x,prod"},
    {"a group's entries need not stand together in the list",
     Utf8,
     "/",
     {"a/1", "ab", "a/2", "a-c"},
     "a[1,2],ab,a-c"},
    {"empty parts are never a caption",
     Utf8,
     "/",
     {"a//b", "/a", "a/", "//a", "a/b/", "/"},
     "a[/b,b/],/[a],/a,a/,/"},
    {"a caption - is a line in a group too and a group - stays a submenu",
     Utf8,
     "/",
     {"prod/-", "prod/x", "-", "-/y"},
     "prod[<line>,x],-[y],<line>"},
    {"more than one character is no separator", Utf8, "->", {"a->b", "c"}, "a->b,c"},
    {"a multibyte UTF-8 separator",
     Utf8,
     "\xE2\x80\xBA",
     {"prod\xE2\x80\xBAweb", "a\xE2\x80\xBA"},
     "prod[web],a\xE2\x80\xBA"},
    {"two bytes that are two characters in a single-byte code page are no separator",
     SingleByte,
     "\xE2\x80",
     {"a\xE2\x80z"},
     "a\xE2\x80z"},
    {"a UTF-8 separator is never found inside another character",
     Utf8,
     "\xBA",
     {"a\xE2\x80\xBA"
      "b",
      "c\xBA"
      "d"},
     "c[d],a\xE2\x80\xBA"
     "b"},
    {"a double-byte character's second byte is never the separator",
     ShiftJis,
     "\\",
     {"\x95\\\\a", "\x95\\", "b\\c"},
     "\x95\\[a],b[c],\x95\\"},
    {"a double-byte separator", ShiftJis, "\x81\x5E", {"prod\x81\x5Eweb"}, "prod[web]"},
    {"a double-byte separator in a single-byte code page is no separator",
     SingleByte,
     "\x81\x5E",
     {"prod\x81\x5Eweb"},
     "prod\x81\x5Eweb"},
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.sentence;
}

class Groups : public testing::TestWithParam<GroupCase> {};

// Opens every group as the user would, checking that each item opens its entry by the whole
// name that its groups and caption spell, and that every entry shows exactly once.
std::string Open(const SessionGroups& groups, const GroupCase& c,
                 const std::vector<app::SessionEntry>& entries, const app::SessionGroup* group,
                 const std::string& path, std::vector<int>& seen) {
    const app::SessionLevel level = groups.Level(entries, group);
    std::string shown;
    for (const app::SessionGroup& each : level.groups) {
        EXPECT_EQ(each.prefixLength, path.size() + each.caption.size() + c.separator.size());
        shown +=
            (shown.empty() ? "" : ",") + std::string(each.caption) + "[" +
            Open(groups, c, entries, &each, path + std::string(each.caption) + c.separator, seen) +
            "]";
    }
    for (const app::SessionItem& item : level.items) {
        EXPECT_EQ(path + std::string(item.caption), entries.at(item.entry).displayName);
        ++seen.at(item.entry);
        shown += (shown.empty() ? "" : ",") +
                 (item.kind == app::ItemKind::Separator ? "<line>" : std::string(item.caption));
    }
    return shown;
}

TEST_P(Groups, NestTheSubmenu) {
    const GroupCase& c = GetParam();
    std::vector<app::SessionEntry> entries;
    for (const std::string& name : c.names)
        entries.push_back({name});
    const SessionGroups groups(c.separator, c.length);
    std::vector<int> seen(entries.size());
    EXPECT_EQ(Printable(Open(groups, c, entries, nullptr, "", seen)), Printable(c.shown));
    EXPECT_EQ(seen, std::vector<int>(entries.size(), 1));
}

INSTANTIATE_TEST_SUITE_P(Table, Groups, testing::ValuesIn(kGroupCases),
                         SentenceName<testing::TestParamInfo<GroupCase>>);

TEST(GroupSeparator, IsReadWrittenBackUnchangedAndLeavesTheListFlat) {
    CoreFixture core("[PROGRAM]\nPUTTY=putty\n[S-OPTION]\nGroupSeparator=\"/\"\n");
    core.AddSession("prod/web/01", {});
    core.AddSession("prod/db", {});
    app::MainWindow& window = core.Start();
    EXPECT_TRUE(window.SessionsMenuGroups().Nested());
    EXPECT_EQ(core.face.listed, (std::vector<std::string>{"prod/db", "prod/web/01"}));
    window.lbx_SessionsTyped("d/w");
    EXPECT_EQ(core.face.shown, std::vector<std::string>{"prod/web/01"});
    window.FormCloseQuery();
    EXPECT_NE(core.Settings().find("[S-OPTION]\nGroupSeparator=/\nAutoLogin=0\nHideOnStartup=0\n"),
              std::string::npos)
        << core.Settings();

    CoreFixture unset;
    EXPECT_FALSE(unset.Start().SessionsMenuGroups().Nested());
    unset.window->FormCloseQuery();
    EXPECT_EQ(unset.Settings().find("GroupSeparator"), std::string::npos) << unset.Settings();
}

} // namespace
