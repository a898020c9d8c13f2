/*
 * Covers spacing sections from JSON to the ownership links between a section and its tokens. The
 * first two tests fix which keys are required, which identifiers are dropped on writing and which
 * error kind a bad input gives. The last follows the weak back pointer from token to section
 * through decoding, replacing, editing in place and making a new section.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/SpacingSection.hpp"

#include <gtest/gtest.h>

#include <string>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::SpacingSection;
using ModelKit::SpacingToken;

namespace {
// The colour has no _id because a token's colour is written without one. The same text can
// therefore serve as input and as expected output.
constexpr const char* token = R"({"_id":"K","token":"S","color":{"r":1,"g":2,"b":3,"a":1},"value":8})";

// The members are spliced in after description, so they must start with a comma. An empty string
// gives a valid object that lacks spacingTokens.
std::string sectionWith(const std::string& members) {
    return std::string(R"({"_id":"P","name":"Spacing","description":"Scale")") + members + "}";
}

std::shared_ptr<SpacingToken> makeToken(const char* identifier) {
    return SpacingToken::make(Identifier(identifier), "T", ModelKit::Color::make({.identifier = Identifier("c"), .alpha = 1}), 4);
}
} // namespace

TEST(SpacingSection, RoundTrips) {
    const std::string tokens = std::string(R"(,"spacingTokens":[)") + token + "]";
    const std::string withBase = sectionWith(R"(,"baseTokenId":"K")" + tokens);
    const std::string plain = sectionWith(tokens);
    const std::string nullBase = sectionWith(R"(,"baseTokenId":null)" + tokens);
    const std::string localBase = sectionWith(R"(,"baseTokenId":"MACOS-1")" + tokens);
    const std::string localIdentifiers =
        R"({"_id":"MACOS-1","name":"N","description":"","spacingTokens":[{"_id":"MACOS-2","token":"S",)"
        R"("color":{"_id":"C","r":1,"g":2,"b":3,"a":1},"value":8.5}]})";
    // A case with a third text must encode to that text; one without must come back unchanged. The
    // pointers come from the named strings above, which have to stay alive until both calls are
    // done.
    const RoundTripCase cases[] = {
        {"base token", withBase.c_str()},
        {"without base token", plain.c_str()},
        {"null base token", nullBase.c_str(), plain.c_str()},
        {"local base token is left out", localBase.c_str(), plain.c_str()},
        {"empty tokens", R"({"_id":"P","name":"N","description":"","spacingTokens":[]})"},
        {"local identifiers are left out", localIdentifiers.c_str(),
         R"({"name":"N","description":"","spacingTokens":[{"token":"S","color":{"r":1,"g":2,"b":3,"a":1},"value":8.5}]})"},
    };
    designmodel::expectRoundTrips<SpacingSection>(cases);
    // The import context must not alter the result, so the same cases and expected texts are used
    // again.
    designmodel::expectRoundTrips<SpacingSection>(cases, designmodel::importContext());

    auto section = designmodel::decode<SpacingSection>(localBase);
    // The local base identifier is still there after decoding, so it is dropped on writing, not on
    // reading. The round trip alone could not tell these apart.
    EXPECT_EQ(section->baseTokenIdentifier, Identifier("MACOS-1"));
    EXPECT_EQ(section->tokens().front()->value, 8.0);
}

TEST(SpacingSection, RequiresEveryKeyButTheBaseToken) {
    const std::string nameInsteadOfToken =
        sectionWith(R"(,"spacingTokens":[{"_id":"K","name":"S","color":{"r":1,"g":2,"b":3,"a":1},"value":8}])");
    const std::string tokenWithoutColour = sectionWith(R"(,"spacingTokens":[{"_id":"K","token":"S","value":8}])");
    const std::string valueAsText =
        sectionWith(R"(,"spacingTokens":[{"_id":"K","token":"S","color":{"r":1,"g":2,"b":3,"a":1},"value":"8"}])");
    const std::string baseAsNumber = sectionWith(R"(,"baseTokenId":1,"spacingTokens":[])");
    const std::string withoutTokens = sectionWith("");
    // The base token may be absent or null, but it is not lenient: a number fails with
    // typeMismatch.
    const DecodingFailureCase failures[] = {
        {"without tokens", withoutTokens.c_str(), Kind::keyNotFound},
        {"without description", R"({"_id":"P","name":"N","spacingTokens":[]})", Kind::keyNotFound},
        {"token under name", nameInsteadOfToken.c_str(), Kind::keyNotFound},
        {"token without colour", tokenWithoutColour.c_str(), Kind::keyNotFound},
        {"token value as text", valueAsText.c_str(), Kind::typeMismatch},
        {"base token as number", baseAsNumber.c_str(), Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<SpacingSection>(failures);
}

TEST(SpacingSection, TokensPointBackToTheirSection) {
    // The token text appears twice, so the list repeats an identifier, and each decoded entry must
    // still point back to the section.
    auto section = designmodel::decode<SpacingSection>(
        sectionWith(std::string(R"(,"spacingTokens":[)") + token + "," + token + "]"));
    for (const auto& decoded : section->tokens()) {
        EXPECT_EQ(decoded->section.lock(), section);
    }
    EXPECT_TRUE(section->barrel.expired());

    auto removed = section->tokens().front();
    auto replacement = makeToken("R");
    section->setTokens({replacement});
    EXPECT_EQ(replacement->section.lock(), section);
    // Replacing the list links the new tokens but does not clear the link of a token that left. A
    // token pointing at a section is therefore no proof that the section still lists it.
    EXPECT_EQ(removed->section.lock(), section);

    auto appended = makeToken("A");
    // The callback only pushes the token and sets no link, so modifyTokens has to do the linking.
    section->modifyTokens([&](auto& tokens) { tokens.push_back(appended); });
    EXPECT_EQ(appended->section.lock(), section);

    auto made = SpacingSection::make(Identifier("Q"), "N", "", std::nullopt, {removed});
    // This token still pointed at the first section; the section that takes it last wins.
    EXPECT_EQ(removed->section.lock(), made);
}
