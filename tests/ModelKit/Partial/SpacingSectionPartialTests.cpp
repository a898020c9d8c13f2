/*
 * Checks the decoding of partial spacing sections, whose own keys may be absent but whose tokens
 * are decoded in full. One rejected token therefore fails the whole section, with its index in the
 * coding path.
 */
#include "ModelKit/Partial/SpacingSectionPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::SpacingSection;
using partialtesting::decode;

TEST(SpacingSectionPartial, AbsentAndNullKeysLeaveEveryFieldEmpty) {
    for (const auto* input :
         {"{}", R"({"_id":null,"name":null,"description":null,"baseTokenId":null,"spacingTokens":null})"}) {
        auto section = decode<SpacingSection::Partial>(input);
        EXPECT_FALSE(section.identifier() || section.name() || section.description() || section.baseTokenIdentifier() ||
                     section.tokens())
            << input;
    }
}

TEST(SpacingSectionPartial, ReadsFullTokens) {
    auto section = decode<SpacingSection::Partial>(R"({"_id":"s1","name":"Scale","baseTokenId":"t1",
        "spacingTokens":[{"_id":"t1","token":"s","color":{"r":0,"g":0,"b":0,"a":1},"value":4}]})");
    EXPECT_EQ(section.identifier(), Identifier("s1"));
    EXPECT_EQ(section.baseTokenIdentifier(), Identifier("t1"));
    ASSERT_EQ(section.tokens()->size(), 1u);
    EXPECT_EQ(section.tokens()->front()->value, 4);
    // The token's reference back to a section is expired, so code that takes tokens from a partial
    // must not expect to reach an owning section through it.
    EXPECT_TRUE(section.tokens()->front()->section.expired());
}

// A text value of "4" fails a full token at spacingTokens[0].value. A token without a colour is
// reported at spacingTokens[0], the object that lacks the key.
TEST(SpacingSectionPartial, ATokenItsDecoderRejectsFailsTheSection) {
    const partialtesting::FailureCase cases[] = {
        {R"({"spacingTokens":[{"_id":"t1","token":"s","color":{"r":0,"g":0,"b":0,"a":1},"value":"4"}]})",
         "spacingTokens[0].value"},
        {R"({"spacingTokens":[{"_id":"t1","token":"s","value":4}]})", "spacingTokens[0]"},
        {R"({"baseTokenId":4})", "baseTokenId"},
    };
    partialtesting::expectFailures<SpacingSection::Partial>(cases);
}
