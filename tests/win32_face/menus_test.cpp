// The tray's "&Sessions" submenu in Win32 menus: flat, an item's id stands for the entry at
// its place; nested by GroupSeparator, each group's submenu gets its items as it first
// opens, and every item's id stands for the entry its whole name is, also once the ids of
// the items made so far would have run out.

#include "ui/win32/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item {
    std::string caption;
    HMENU submenu;
    UINT id;
    bool separator;
};

std::vector<Item> Items(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char caption[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID | MIIM_FTYPE;
        info.dwTypeData = caption;
        info.cch = sizeof caption;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
        items.push_back({caption, info.hSubMenu, info.wID, (info.fType & MFT_SEPARATOR) != 0});
    }
    return items;
}

HMENU Find(const std::vector<Item>& items, const std::string& caption) {
    for (const Item& item : items)
        if (item.caption == caption)
            return item.submenu;
    return nullptr;
}

// The "&Sessions" submenu as the user opens it.
std::vector<Item> OpenSessions(ui::Menus& menus) {
    HMENU sessions = Find(Items(menus.Tray()), "&Sessions");
    menus.Opening(sessions);
    return Items(sessions);
}

std::vector<Item> Open(ui::Menus& menus, HMENU menu) {
    menus.Opening(menu);
    return Items(menu);
}

// Captions as a menu shows them: "name >" for a submenu, "<line>" for a separator.
std::vector<std::string> Captions(const std::vector<Item>& items) {
    std::vector<std::string> captions;
    for (const Item& item : items)
        captions.push_back(item.separator ? "<line>"
                           : item.submenu ? item.caption + " >"
                                          : item.caption);
    return captions;
}

std::vector<app::SessionEntry> Entries(const std::vector<std::string>& names) {
    std::vector<app::SessionEntry> entries;
    for (const std::string& name : names)
        entries.push_back({name});
    return entries;
}

using Names = std::vector<std::string>;

TEST(SessionsMenu, FlatItemsStandForTheEntryAtTheirPlace) {
    ui::Menus menus;
    const auto entries = Entries({"a/b", "-", "c"});
    const app::SessionGroups flat;
    menus.ShowSessions(entries, flat);
    const auto items = OpenSessions(menus);
    EXPECT_EQ(Captions(items), (Names{"a/b", "<line>", "c"}));
    EXPECT_EQ(menus.SessionIndexOf(items[2].id), 2u);
}

TEST(SessionsMenu, GroupsGetTheirItemsAsTheyOpenEachStandingForItsWholeName) {
    ui::Menus menus;
    const auto entries = Entries({"lab", "lab/-", "lab/box", "prod", "prod/web/01", "prod/web/02"});
    const app::SessionGroups groups = app::SessionGroupsOf("/");
    menus.ShowSessions(entries, groups);
    const auto top = OpenSessions(menus);
    EXPECT_EQ(Captions(top), (Names{"lab >", "prod >", "lab", "prod"}));
    EXPECT_EQ(GetMenuItemCount(top[1].submenu), 0) << "a group is made as it opens";
    const auto prod = Open(menus, top[1].submenu);
    EXPECT_EQ(Captions(prod), Names{"web >"});
    const auto web = Open(menus, prod[0].submenu);
    EXPECT_EQ(Captions(web), (Names{"01", "02"}));
    EXPECT_EQ(menus.SessionIndexOf(web[1].id), 5u);
    const auto lab = Open(menus, top[0].submenu);
    EXPECT_EQ(Captions(lab), (Names{"<line>", "box"}));
    EXPECT_EQ(menus.SessionIndexOf(lab[1].id), 2u);
    EXPECT_EQ(menus.SessionIndexOf(top[3].id), 3u);
    // Opened again, a group keeps its items and their ids.
    EXPECT_EQ(Captions(Open(menus, prod[0].submenu)), (Names{"01", "02"}));
    EXPECT_EQ(menus.SessionIndexOf(web[1].id), 5u);
}

TEST(SessionsMenu, EveryItemOfEveryGroupOpenedInTurnStandsForItsEntry) {
    // 50 groups of 1,000: more items than the ids a menu item has can tell apart.
    std::vector<std::string> names;
    for (int group = 0; group < 50; ++group)
        for (int item = 0; item < 1000; ++item)
            names.push_back("g" + std::to_string(group) + "/" + std::to_string(item));
    const auto entries = Entries(names);
    const app::SessionGroups groups = app::SessionGroupsOf("/");
    ui::Menus menus;
    menus.ShowSessions(entries, groups);
    for (int group = 0; group < 50; ++group) {
        const std::string caption = "g" + std::to_string(group);
        const auto items = Open(menus, Find(OpenSessions(menus), caption));
        ASSERT_EQ(items.size(), 1000u) << caption;
        for (const Item& item : items) {
            const auto entry = menus.SessionIndexOf(item.id);
            ASSERT_TRUE(entry) << caption << "/" << item.caption;
            ASSERT_EQ(entries[*entry].displayName, caption + "/" + item.caption);
        }
    }
}

} // namespace
