/*
 * Pins the JSON form of a layout, above all how padding is worked out from its short forms.
 * Padding and gap are required and always written; unknown enumeration values drop without an
 * error, but wrong types in the padding fail. One test builds a layout in code to show what is
 * written by default.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Layout.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Layout;

TEST(Layout, RoundTrips) {
    // The short forms are resolved side by side on reading and are not written back. "vertical":4
    // fills top and bottom, but with "top":1 present only the bottom becomes 4. Sides with neither
    // source stay absent.
    const RoundTripCase cases[] = {
        {"padding falls back to horizontal and vertical", R"({"padding":{"horizontal":8,"vertical":4},"gap":0})",
         R"({"padding":{"top":4,"right":8,"bottom":4,"left":8},"gap":0})"},
        {"own side wins over its fall-back", R"({"padding":{"top":1,"vertical":4},"gap":0})",
         R"({"padding":{"top":1,"bottom":4},"gap":0})"},
        {"empty padding", R"({"padding":{},"gap":2})"},
        {"every key",
         R"({"direction":"column","padding":{"top":1,"right":2,"bottom":3,"left":4},"gap":8,"itemAlignment":"inherit",)"
         R"("distribution":"space-between","variableReferences":[{"variableSourceId":"V","propertyName":"gap"}]})"},
        {"lenient enumerations drop",
         R"({"direction":"horizontal","padding":{},"gap":1,"itemAlignment":"start","distribution":"spaceBetween"})",
         R"({"padding":{},"gap":1})"},
        {"space-around is no distribution", R"({"padding":{},"gap":1,"distribution":"space-around"})",
         R"({"padding":{},"gap":1})"},
        {"row direction", R"({"direction":"row","padding":{},"gap":1})"},
    };
    designmodel::expectRoundTrips<Layout>(cases);
    auto layout = designmodel::decode<Layout>(R"({"padding":{"left":1},"gap":1,"distribution":"space-between"})");
    EXPECT_EQ(layout->distribution, Layout::Distribution::spaceBetween);
    EXPECT_EQ(layout->padding.left, 1.0);
    // A side that is not given stays unset, which is different from a padding of 0.
    EXPECT_FALSE(layout->padding.right);
}

TEST(Layout, DecodingFailures) {
    // The short forms are as strict as the sides themselves: a text in "vertical" is an error and
    // is not passed over.
    const DecodingFailureCase cases[] = {
        {"missing padding", R"({"gap":1})", Kind::keyNotFound},
        {"null padding", R"({"padding":null,"gap":1})", Kind::valueNotFound},
        {"missing gap", R"({"padding":{}})", Kind::keyNotFound},
        {"side as text", R"({"padding":{"left":"4"},"gap":1})", Kind::typeMismatch},
        {"fall-back as text", R"({"padding":{"vertical":"4"},"gap":1})", Kind::typeMismatch},
        {"padding as number", R"({"padding":4,"gap":1})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Layout>(cases);
}

TEST(Layout, MemberwiseFactoryWritesPaddingAndGapOnly) {
    auto layout = Layout::make({.gap = 4});
    // Empty padding is still written as an object, because a layout without that key could not be
    // read again.
    EXPECT_EQ(platform::json::encodeToText(layout), R"({"padding":{},"gap":4})");
}
