/*
 * Checks how a project's styleguide link is decoded from an object that nests the identifier and
 * the ancestors under "styleguide" and keeps the status beside it. An unreadable status is
 * dropped, while an unreadable identifier or ancestor fails the link, with the error's path
 * showing where.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Workspace/ProjectStyleguideLink.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using StyleguideLink = ModelKit::Project::StyleguideLink;
using platform::json::decodeText;
using platform::json::DecodingError;

namespace {

std::shared_ptr<StyleguideLink> decodeLink(const std::string& text) {
    return decodeText<std::shared_ptr<StyleguideLink>>(text);
}

} // namespace

TEST(ProjectStyleguideLink, StyleguideIdentifierAloneGivesNoStatusAndNoAncestors) {
    auto link = decodeLink(R"({"styleguide":{"_id":"sg"}})");
    EXPECT_EQ(link->styleguideIdentifier, Identifier("sg"));
    EXPECT_FALSE(link->status);
    // Absent ancestors stay unset and do not turn into an empty list.
    EXPECT_FALSE(link->ancestorStyleguideIdentifiers);
}

TEST(ProjectStyleguideLink, ReadsStatusAndAncestors) {
    struct Case {
        const char* text;
        std::optional<StyleguideLink::Status> status;
        std::optional<std::vector<Identifier>> ancestors;
    };
    // An empty ancestors array and a null one give different results: an empty list and no list.
    // For the status, wrong case, a number and null all come out as no status, without an error.
    const Case cases[] = {
        {R"({"status":"invalid","styleguide":{"_id":"sg","ancestors":["a","b"]}})", StyleguideLink::Status::invalid,
         std::vector{Identifier("a"), Identifier("b")}},
        {R"({"status":"archived","styleguide":{"_id":"sg","ancestors":[]}})", StyleguideLink::Status::archived,
         std::vector<Identifier>{}},
        {R"({"status":"Active","styleguide":{"_id":"sg","ancestors":null}})", std::nullopt, std::nullopt},
        {R"({"status":1,"styleguide":{"_id":"sg"}})", std::nullopt, std::nullopt},
        {R"({"status":null,"styleguide":{"_id":"sg"}})", std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto link = decodeLink(testCase.text);
        EXPECT_EQ(link->status, testCase.status) << testCase.text;
        EXPECT_EQ(link->ancestorStyleguideIdentifiers, testCase.ancestors) << testCase.text;
    }
}

TEST(ProjectStyleguideLink, StyleguideObjectMustHoldTheIdentifier) {
    using Kind = DecodingError::Kind;
    // The third entry is the path to the error. It is empty when "styleguide" itself is missing,
    // since an _id at the top level does not count, and names the enclosing object when the inner
    // _id is missing. For a wrong type it ends at the offending value, so the first bad ancestor
    // is reported at "[0]".
    testsupport::expectDecodingFailuresAt<ModelKit::Project::StyleguideLink>({
        {R"({"_id":"sg","status":"active"})", Kind::keyNotFound, {}},
        {R"({"_id":"sg","status":"active","styleguide":{}})", Kind::keyNotFound, {"styleguide"}},
        {R"({"styleguide":"sg"})", Kind::typeMismatch, {"styleguide"}},
        {R"({"styleguide":{"_id":5}})", Kind::typeMismatch, {"styleguide", "_id"}},
        {R"({"styleguide":{"_id":"sg","ancestors":[5]}})", Kind::typeMismatch, {"styleguide", "ancestors", "[0]"}},
    });
}
