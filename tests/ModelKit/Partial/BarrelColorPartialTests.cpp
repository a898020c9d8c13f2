/*
 * Decodes JSON payloads into a partial barrel color and checks that channels are stored as the
 * numbers sent, with no range applied, and that text is not converted to a number.
 */
#include "ModelKit/Partial/BarrelColorPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::BarrelColor;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(BarrelColorPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"sourceId":null,"name":null,"r":null,"g":null,"b":null,"a":null})",
        R"({"variableInfo":"anything"})",
    };
    for (const auto* input : inputs) {
        auto color = decode<BarrelColor::Partial>(input);
        // These conditions ask whether a value is present, so a channel holding 0 would count as
        // filled.
        EXPECT_FALSE(color.identifier() || color.sourceIdentifier() || color.name() || color.red() || color.green() ||
                     color.blue() || color.alpha())
            << input;
    }
}

TEST(BarrelColorPartial, KeepsTheChannelsAsSent) {
    // 300 and -1 come back unchanged, neither clamped nor rejected. "b" is left out to show that a
    // missing channel stays empty instead of turning into 0.
    auto color = decode<BarrelColor::Partial>(R"({"_id":"c1","sourceId":"s1","name":"Red","r":300,"g":-1,"a":0.5})");
    EXPECT_EQ(color.identifier(), Identifier("c1"));
    EXPECT_EQ(color.sourceIdentifier(), Identifier("s1"));
    EXPECT_EQ(color.name(), "Red");
    EXPECT_EQ(color.red(), 300);
    EXPECT_EQ(color.green(), -1);
    EXPECT_FALSE(color.blue());
    EXPECT_EQ(color.alpha(), 0.5);
}

TEST(BarrelColorPartial, ATextChannelFails) {
    // The digits in "255" do not help, as the value is a string. In the second case both values
    // are bad, and "name" is reported because it is read before the alpha channel.
    const partialtesting::FailureCase cases[] = {{R"({"r":"255"})", "r"}, {R"({"name":1,"a":"x"})", "name"}};
    partialtesting::expectFailures<BarrelColor::Partial>(cases);
}
