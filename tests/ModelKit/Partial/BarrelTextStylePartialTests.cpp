/*
 * Decodes JSON payloads into a partial barrel text style, which takes the identifier, name and
 * color and passes over the remaining style keys.
 */
#include "ModelKit/Partial/BarrelTextStylePartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::BarrelTextStyle;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(BarrelTextStylePartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"color":null})",
        R"({"sourceId":1,"fontFace":2,"fontSize":"x","textAlign":"sideways","variableReferences":{}})",
    };
    for (const auto* input : inputs) {
        auto style = decode<BarrelTextStyle::Partial>(input);
        EXPECT_FALSE(style.identifier() || style.name() || style.color()) << input;
    }
}

TEST(BarrelTextStylePartial, ReadsItsOwnKeysAndTheColour) {
    auto style = decode<BarrelTextStyle::Partial>(
        R"({"_id":"t1","sourceId":"s1","fontFace":"Inter","name":"Body","color":{"r":0.1,"g":0.2,"b":0.3,"a":1}})");
    EXPECT_EQ(style.identifier(), Identifier("t1"));
    EXPECT_EQ(style.name(), "Body");
    // The color is a complete one with plain channel fields, not a partial, so all four channels
    // are needed.
    EXPECT_EQ(style.color()->green, 0.2);
}

TEST(BarrelTextStylePartial, ReadsItsOwnKeysBeforeTheColour) {
    // Without "a" the color fails as a whole and the path is "color". In the second case the empty
    // color would fail as well, but "name" is read first and is the one reported.
    const partialtesting::FailureCase cases[] = {
        {R"({"color":{"r":0.1,"g":0.2,"b":0.3}})", "color"},
        {R"({"color":{},"name":5})", "name"},
    };
    partialtesting::expectFailures<BarrelTextStyle::Partial>(cases);
}
