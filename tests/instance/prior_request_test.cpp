// The lines copies of the program exchange.

#include "instance/prior_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using instance::PriorRequest;
using Kind = instance::PriorRequest::Kind;

TEST(PriorRequest, AnyNameOrLinkSurvivesTheLine) {
    const std::string names[] = {
        "web",
        "two words",
        "100% sure",
        "%41 stays %41",
        std::string("nul\0inside", 10),
        "line\nbreak\r",
        "caf\xc3\xa9",
        "\x7f\x80\xff",
        "~!@#$^&*()_+{}|:\"<>?`-=[]\\;',./",
    };
    for (const std::string& name : names) {
        for (const PriorRequest& request :
             {PriorRequest{Kind::Open, name, {}}, PriorRequest{Kind::Link, {}, name}}) {
            const std::string line = instance::EncodeRequest(request);
            ASSERT_EQ(line.back(), '\n');
            const std::string_view body(line.data(), line.size() - 1);
            EXPECT_EQ(body.find_first_of(std::string("\n\r \0", 4), 5), std::string_view::npos)
                << "the name leaves raw separators in " << line;
            const auto decoded = instance::DecodeRequest(body);
            ASSERT_TRUE(std::holds_alternative<PriorRequest>(decoded)) << line;
            EXPECT_EQ(std::get<PriorRequest>(decoded).kind, request.kind);
            EXPECT_EQ(std::get<PriorRequest>(decoded).name, request.name);
            EXPECT_EQ(std::get<PriorRequest>(decoded).link, request.link);
        }
    }
}

TEST(PriorRequest, LinesAreReadStrictly) {
    struct Case {
        std::string line;
        bool valid;
        Kind kind;
        std::string nameOrError; // for a link, the link
    };
    const Case cases[] = {
        {"activate", true, Kind::Activate, ""},
        {"show", true, Kind::Show, ""},
        {"open a%20b%25", true, Kind::Open, "a b%"},
        {"open %e2%82%ac", true, Kind::Open, "\xe2\x82\xac"},
        {"open", false, Kind::Open, "malformed request: open needs a session name"},
        {"open ", false, Kind::Open, "malformed request: open needs a session name"},
        {"open a b", false, Kind::Open, "malformed request: badly escaped session name"},
        {"open a%2", false, Kind::Open, "malformed request: badly escaped session name"},
        {"open a%zz", false, Kind::Open, "malformed request: badly escaped session name"},
        {"link ssh://a%40b@host", true, Kind::Link, "ssh://a@b@host"},
        {"link", false, Kind::Link, "malformed request: link needs a link"},
        {"link ", false, Kind::Link, "malformed request: link needs a link"},
        {"link ssh://a b", false, Kind::Link, "malformed request: badly escaped link"},
        {"Activate", false, Kind::Activate, "unknown request"},
        {"activate now", false, Kind::Activate, "unknown request"},
        {"", false, Kind::Activate, "unknown request"},
        {"quit", false, Kind::Activate, "unknown request"},
    };
    for (const Case& c : cases) {
        const auto decoded = instance::DecodeRequest(c.line);
        if (c.valid) {
            ASSERT_TRUE(std::holds_alternative<PriorRequest>(decoded)) << c.line;
            EXPECT_EQ(std::get<PriorRequest>(decoded).kind, c.kind) << c.line;
            const PriorRequest& request = std::get<PriorRequest>(decoded);
            EXPECT_EQ(c.kind == Kind::Link ? request.link : request.name, c.nameOrError) << c.line;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(decoded)) << c.line;
            EXPECT_EQ(std::get<std::string>(decoded), c.nameOrError) << c.line;
        }
    }
}

TEST(PriorRequest, AnswersAreSingleLines) {
    EXPECT_EQ(instance::OkAnswer(), "ok\n");
    EXPECT_EQ(instance::ErrorAnswer("no saved session is named \"a\nb\""),
              "error no saved session is named \"a b\"\n");
    EXPECT_EQ(instance::RefusalOf("ok"), "");
    EXPECT_EQ(instance::RefusalOf("error unknown request"), "unknown request");
    EXPECT_EQ(instance::RefusalOf("okay"), "unexpected answer from the running copy");
}

} // namespace
