/*
 * Checks the decoding of partial spacing tokens, where an unreadable value is left empty but a bad
 * colour or name fails the payload.
 */
#include "ModelKit/Partial/SpacingTokenPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::SpacingToken;
using partialtesting::decode;

TEST(SpacingTokenPartial, AbsentNullAndUnreadableValuesLeaveFieldsEmpty) {
    // The text "4" is not converted to a number; the value simply stays empty. A full token
    // rejects the same input.
    for (const auto* input : {"{}", R"({"_id":null,"token":null,"color":null,"value":null})", R"({"value":"4"})"}) {
        auto token = decode<SpacingToken::Partial>(input);
        EXPECT_FALSE(token.identifier() || token.name() || token.color() || token.value()) << input;
    }
}

TEST(SpacingTokenPartial, ReadsEveryField) {
    auto token =
        decode<SpacingToken::Partial>(R"({"_id":"t1","token":"m","color":{"r":1,"g":0,"b":0,"a":1},"value":8})");
    EXPECT_EQ(token.identifier(), Identifier("t1"));
    EXPECT_EQ(token.name(), "m");
    EXPECT_EQ(token.color()->red, 1);
    EXPECT_EQ(token.value(), 8);
}

// Both color and value are bad in the first case, but only the colour, which lacks "a", can raise
// an error.
TEST(SpacingTokenPartial, AColourItsDecoderRejectsFails) {
    const partialtesting::FailureCase cases[] = {
        {R"({"color":{"r":1,"g":0,"b":0},"value":"x"})", "color"},
        {R"({"token":8})", "token"},
    };
    partialtesting::expectFailures<SpacingToken::Partial>(cases);
}
