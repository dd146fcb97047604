// The menus as the core describes them: every item runs the handler its caption names,
// every design name is there once, and the "&Sessions" submenu's rule for a name "-".

#include "core_fixture.h"

#include "app/menus.h"
#include "app/version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using Args = std::vector<std::string>;

const app::MenuId kMenus[] = {app::MenuId::Tray, app::MenuId::Sessions, app::MenuId::Options,
                              app::MenuId::Protocol, app::MenuId::SelectSession};

const app::MenuItem* Find(const std::string& name) {
    for (const app::MenuId menu : kMenus)
        for (const app::MenuItem& item : app::MenuItems(menu))
            if (item.name == name)
                return &item;
    return nullptr;
}

struct ItemCase {
    const char* name;
    Args calls; // what the face is asked to do
    std::vector<Args> starts;
};

const ItemCase kItemCases[] = {
    {"pm_OpenQuorvel", {"show"}, {}},
    {"pm_New", {}, {{}}},
    {"pm_export", {"message:Saved"}, {}},
    {"pm_Refresh", {"sessions"}, {}},
    {"pm_Configuration", {}, {}},
    {"pm_AutoLogin", {"options:Auto-Login,SSH"}, {}},
    {"pm_HideOnStartup", {"options:Hide on Startup,SSH"}, {}},
    {"pm_p_Raw", {"options:Raw"}, {}},
    {"pm_p_Telnet", {"options:Telnet"}, {}},
    {"pm_p_Rlogin", {"options:Rlogin"}, {}},
    {"pm_p_SSH", {"options:"}, {}},
    {"pm_About", {"message:V." QUORVEL_VERSION "\r\rhttps://quorvel.example.org/"}, {}},
    {"pm_Exit", {"close"}, {}},
    {"pm_s_open", {"login"}, {}},
    {"pm_s_copy", {"prompt:Copy|Input Session Name|web", "sessions"}, {}},
    {"pm_s_rename", {"prompt:ReName|Input Name|web", "sessions"}, {}},
    {"pm_s_delete", {"confirm:Delete?"}, {}},
    {"pm_s_configuration", {}, {}},
};

class MenuItems : public testing::TestWithParam<ItemCase> {};

TEST_P(MenuItems, RunTheHandlerTheirCaptionNames) {
    const ItemCase& c = GetParam();
    const app::MenuItem* item = Find(c.name);
    ASSERT_TRUE(item);
    CoreFixture core;
    core.AddSession("web", {{"UserName", "root"}});
    app::MainWindow& window = core.Start();
    window.lbx_SessionsClick(0);
    core.face.calls.clear();
    // The export writes ./putty.reg.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(core.home.root());
    window.MenuClick(item->command);
    std::filesystem::current_path(here);

    Args calls = core.face.calls;
    if (item->kind == app::ItemKind::Check || item->kind == app::ItemKind::Radio) {
        // The check marks as drawn, item by item.
        std::string marks;
        for (const app::MenuId menu : {app::MenuId::Options, app::MenuId::Protocol})
            for (const app::MenuItem& each : app::MenuItems(menu))
                if (app::Checked(each.command, {core.face.autoLogin, core.face.hideOnStartup,
                                                core.face.protocol}))
                    marks += std::string(marks.empty() ? "" : ",") + each.caption;
        calls.push_back("options:" + marks);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(core.launcher.starts, c.starts);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuItems, testing::ValuesIn(kItemCases),
                         [](const testing::TestParamInfo<ItemCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Menus, EveryDesignNameIsThereOnceAndEverySubmenuHasItemsOrIsFilledFromTheList) {
    std::set<std::string> names;
    for (const app::MenuId menu : kMenus) {
        EXPECT_NE(app::MenuItems(menu).empty(), !app::FilledFromSessions(menu));
        for (const app::MenuItem& item : app::MenuItems(menu)) {
            EXPECT_TRUE(names.insert(item.name).second) << item.name;
            if (item.kind == app::ItemKind::Separator) {
                EXPECT_STREQ(item.caption, "-") << item.name;
            }
        }
    }
    for (const ItemCase& c : kItemCases)
        EXPECT_TRUE(names.count(c.name)) << c.name;
    EXPECT_EQ(names.size(), std::size(kItemCases) + 10) << "items, 7 separators, 3 submenus";
}

TEST(Menus, ASessionNamedAsASeparatorIsDrawnAsOne) {
    EXPECT_EQ(app::SessionItemKind({"-"}), app::ItemKind::Separator);
    for (const char* name : {"--", "- ", "&x", ""})
        EXPECT_EQ(app::SessionItemKind({name}), app::ItemKind::Command) << name;
}

} // namespace
