#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Action = app::CommandLine::Action;

TEST(CommandLine, OptionsAndTheirErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error; // empty when the line is accepted
        Action action;
        bool show;
        std::optional<std::string> open;
        std::optional<std::string> link = std::nullopt;
        bool recent = false;
    };
    const Case cases[] = {
        {{}, "", Action::Run, false, std::nullopt},
        {{"beep"}, "", Action::Run, false, std::nullopt},
        {{"BeEp", "anything"}, "", Action::Run, false, std::nullopt},
        {{"--show"}, "", Action::Run, true, std::nullopt},
        {{"--open", "my session"}, "", Action::Run, false, "my session"},
        // The name is taken as it stands, even when it looks like an option.
        {{"--open", "--show"}, "", Action::Run, false, "--show"},
        {{"--show", "--open", "web"}, "", Action::Run, true, "web"},
        {{"--list"}, "", Action::List, false, std::nullopt},
        {{"--version"}, "", Action::Version, false, std::nullopt},
        {{"--help"}, "", Action::Help, false, std::nullopt},
        {{"-h"}, "", Action::Help, false, std::nullopt},
        {{"--list", "--help"}, "", Action::Help, false, std::nullopt},
        {{"--version", "--list"}, "", Action::Version, false, std::nullopt},
        {{"--open"}, "--open needs the name of a saved session", Action::Run, false, std::nullopt},
        {{"--open", "a", "--open", "b"},
         "--open may be given only once",
         Action::Run,
         false,
         std::nullopt},
        {{"--list", "--recent"}, "", Action::List, false, std::nullopt, std::nullopt, true},
        {{"--recent"}, "--recent goes with --list", Action::Run, false, std::nullopt},
        // A word with the form of a link is the link, whether PuTTY can take it or not;
        // any other word is left alone.
        {{"ssh://alice@host:2222"}, "", Action::Run, false, std::nullopt, "ssh://alice@host:2222"},
        {{"--show", "gopher://x", "beep"}, "", Action::Run, true, std::nullopt, "gopher://x"},
        {{"host:22"}, "", Action::Run, false, std::nullopt},
        {{"ssh://a", "telnet://b"}, "only one link may be given", Action::Run, false, std::nullopt},
        {{"--open", "web", "ssh://a"},
         "--open and a link cannot be given together",
         Action::Run,
         false,
         std::nullopt},
        {{"--bogus"}, "unknown option --bogus", Action::Run, false, std::nullopt},
        {{"--help", "-x"}, "unknown option -x", Action::Run, false, std::nullopt},
        {{"--Show"}, "unknown option --Show", Action::Run, false, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += "[" + argument + "]";
        const auto parsed = app::ParseCommandLine(c.arguments);
        if (!c.error.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << shown;
            EXPECT_EQ(std::get<std::string>(parsed), c.error) << shown;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<app::CommandLine>(parsed)) << shown;
        const auto& line = std::get<app::CommandLine>(parsed);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.show, c.show) << shown;
        EXPECT_EQ(line.open, c.open) << shown;
        EXPECT_EQ(line.link, c.link) << shown;
        EXPECT_EQ(line.recent, c.recent) << shown;
    }
}

} // namespace
