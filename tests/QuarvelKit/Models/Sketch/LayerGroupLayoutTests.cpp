/*
 * Decodes group layouts and flex items from JSON and checks both results and error details. The
 * class member selects a freeform or a flex layout, and a flex layout then needs all four of its
 * members. Unknown values yield a message quoting the value, which the tests keep apart from the
 * errors for missing or mistyped members.
 */
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Sketch/LayerGroupLayout.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>

using platform::json::DecodingError;
using QuarvelKit::Layer;
using QuarvelKit::LayerGroupLayout;
using testsupport::decodingFailure;

namespace {

// The three values are inserted as raw JSON, so callers can also pass quoted text or fractions.
// The gap stays at 8.
std::string flexLayout(const std::string& direction, const std::string& justify, const std::string& align) {
    return R"({"_class": "MSImmutableFlexGroupLayout", "flexDirection": )" + direction + R"(, "justifyContent": )" +
           justify + R"(, "alignItems": )" + align + R"(, "allGuttersGap": 8})";
}

} // namespace

// Two class names lead to the same freeform layout, and its out-of-range flexDirection of 7 is
// ignored because flex members matter only to the flex class. For flex, the values 1, 3, 1 give
// vertical, spaceBetween and center, and 0, 5, 2 give horizontal, spaceAround and end.
TEST(LayerGroupLayout, ReadsFreeformAndFlexLayouts) {
    using Flex = LayerGroupLayout::Flex;
    struct Case {
        std::string json;
        LayerGroupLayout expected;
    };
    const Case cases[] = {
        {R"({"_class": "MSImmutableInferredGroupLayout"})", {LayerGroupLayout::Freeform{}}},
        {R"({"_class": "MSImmutableFreeformGroupLayout", "flexDirection": 7})", {LayerGroupLayout::Freeform{}}},
        {flexLayout("1", "3", "1"),
         {Flex{LayerGroupLayout::FlexDirection::vertical, LayerGroupLayout::JustifyContent::spaceBetween,
               LayerGroupLayout::AlignItems::center, 8}}},
        {flexLayout("0", "5", "2"),
         {Flex{LayerGroupLayout::FlexDirection::horizontal, LayerGroupLayout::JustifyContent::spaceAround,
               LayerGroupLayout::AlignItems::end, 8}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::json::decodeText<LayerGroupLayout>(c.json), c.expected) << c.json;
    }
}

TEST(LayerGroupLayout, NamesTheUnknownValueInItsMessage) {
    struct Case {
        std::string json;
        std::string message;
        std::string key;
    };
    // Each row has one value outside its known set, such as direction 2 or alignment -1, so the
    // message and the path must point at that member. The class name is matched the same way, as
    // text.
    const Case cases[] = {
        {flexLayout("2", "0", "0"), "Decoding flex direction failed with value “2”", "flexDirection"},
        {flexLayout("0", "6", "0"), "Decoding justify content failed with value “6”", "justifyContent"},
        {flexLayout("0", "0", "-1"), "Decoding align items failed with value “-1”", "alignItems"},
        {R"({"_class": "freeform"})", "Decoding group layout class failed with value “freeform”", "_class"},
    };
    for (const auto& c : cases) {
        auto error = decodingFailure<LayerGroupLayout>(c.json);
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error->debugDescription(), c.message);
        EXPECT_EQ(error->codingPath(), std::vector<std::string>{c.key});
    }
}

// These are a missing gap, a direction given as text or as a fraction, and a missing or null
// class.
TEST(LayerGroupLayout, MissingOrMalformedMembersFailWithThePlatformError) {
    const std::string cases[] = {
        R"({"_class": "MSImmutableFlexGroupLayout", "flexDirection": 1, "justifyContent": 3, "alignItems": 1})",
        flexLayout("\"1\"", "0", "0"),
        flexLayout("0.5", "0", "0"),
        R"({"flexDirection": 1})",
        R"({"_class": null})",
    };
    for (const auto& json : cases) {
        auto error = decodingFailure<LayerGroupLayout>(json);
        ASSERT_TRUE(error) << json;
        // The messages for unknown values start with "Decoding", so its absence shows that the
        // failure came from reading the member and not from looking up its value.
        EXPECT_EQ(error->debugDescription().find("Decoding"), std::string::npos) << json;
    }
}

TEST(LayerGroupLayout, AMissingFlexMemberFailsNamingItself) {
    const std::string members[] = {"flexDirection", "justifyContent", "alignItems", "allGuttersGap"};
    for (const auto& key : members) {
        std::string json = R"({"_class": "MSImmutableFlexGroupLayout")";
        for (const auto& member : members) {
            // The value 1 has to be acceptable for all four members; otherwise an error about
            // another member could hide the missing one.
            json += member == key ? "" : ", \"" + member + "\": 1";
        }
        auto error = decodingFailure<LayerGroupLayout>(json + "}");
        ASSERT_TRUE(error) << json;
        EXPECT_EQ(error->kind(), DecodingError::Kind::keyNotFound) << json;
        EXPECT_EQ(error->debugDescription(), "No value associated with key \"" + key + "\".");
    }
}

// The flag is stricter than a fill's isEnabled: the number 1 is rejected here. It has no default
// either, so an empty object fails, as does a bare true in place of the object.
TEST(LayerFlexItem, ReadsOnlyABooleanIgnoreLayout) {
    EXPECT_TRUE(platform::json::decodeText<Layer::FlexItem>(R"({"ignoreLayout": true})").ignoresLayout);
    EXPECT_FALSE(platform::json::decodeText<Layer::FlexItem>(R"({"ignoreLayout": false})").ignoresLayout);
    for (auto json : {R"({"ignoreLayout": 1})", R"({})", R"({"ignoreLayout": null})", R"(true)"}) {
        EXPECT_TRUE(decodingFailure<Layer::FlexItem>(json)) << json;
    }
}
