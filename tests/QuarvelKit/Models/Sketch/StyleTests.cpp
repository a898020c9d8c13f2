/*
 * Fixes the rules for decoding a layer style from JSON, member by member. Absent members take
 * defaults and list entries that cannot be read are dropped, but many present values of the wrong
 * type fail the whole style, with an error that carries the path to the member. A small helper
 * turns a member list into a style, and most tests run it over a table of texts. Dash patterns are
 * also built directly from lengths, without JSON.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Style.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::json::decodeText;
using platform::json::DecodingError;
using QuarvelKit::BlendMode;
using QuarvelKit::DashPattern;
using QuarvelKit::Style;

// Takes the members without their outer braces, so an empty string decodes an empty object.
Style style(const std::string& members) {
    return decodeText<Style>("{" + members + "}");
}

const std::string goodFill = R"({"isEnabled": 1, "fillType": 4})";
// The two blurs differ in radius, 8 against 2, which lets a test tell from the radius which one
// was taken.
const std::string enabledBlur = R"({"isEnabled": 1, "radius": 8})";
const std::string disabledBlur = R"({"isEnabled": 0, "radius": 2})";

TEST(StyleTests, EmptyStyleTakesTheDefaults) {
    auto value = style("");
    EXPECT_EQ(value.opacity, 1);
    EXPECT_EQ(value.blendMode, BlendMode::normal);
    EXPECT_TRUE(value.fills.empty());
    EXPECT_TRUE(value.borders.empty());
    EXPECT_TRUE(value.shadows.empty());
    EXPECT_TRUE(value.innerShadows.empty());
    EXPECT_FALSE(value.blur);
    EXPECT_FALSE(value.dashPattern);
    EXPECT_FALSE(value.join);
    EXPECT_FALSE(value.textStyle);
    EXPECT_FALSE(value.cornerRadii);
}

// An empty blend mode means the style has none, which is not the same as the normal mode.
struct ContextCase {
    const char* contextSettings;
    double opacity;
    std::optional<BlendMode> blendMode;
};

class StyleContextSettingsTests : public testing::TestWithParam<ContextCase> {};

TEST_P(StyleContextSettingsTests, ReadsOpacityAndBlendMode) {
    auto value = style(std::string(R"("contextSettings": )") + GetParam().contextSettings);
    EXPECT_EQ(value.opacity, GetParam().opacity);
    EXPECT_EQ(value.blendMode, GetParam().blendMode);
}

// Opacity is clamped to 0 through 1, so 1.7 becomes 1 and -0.2 becomes 0. A settings object
// without a blend mode, or with the unknown 23, yields no mode, whereas settings that are null or
// not an object count as absent and yield normal.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleContextSettingsTests,
    testing::Values(ContextCase{"{}", 1, std::nullopt}, ContextCase{R"({"opacity": 0.5})", 0.5, std::nullopt},
                    ContextCase{R"({"opacity": 1.7, "blendMode": 2})", 1, BlendMode::multiply},
                    ContextCase{R"({"opacity": -0.2, "blendMode": 0})", 0, BlendMode::normal},
                    ContextCase{R"({"blendMode": 23})", 1, std::nullopt},
                    ContextCase{R"({"opacity": null, "blendMode": 22})", 1, BlendMode::destionationAtop},
                    ContextCase{"null", 1, BlendMode::normal}, ContextCase{"[]", 1, BlendMode::normal}));

TEST(StyleTests, ReadsListsLeniently) {
    auto value = style(R"("fills": [)" + goodFill + R"(, {"fillType": 4}, )" + goodFill + R"(], "borders": 5,
        "shadows": [{"_class": "shadow", "isEnabled": 1, "offsetX": 1, "offsetY": 2, "blurRadius": 3, "spread": 0,
                     "color": {"red": 0, "green": 0, "blue": 0, "alpha": 0.5}}, {"_class": "blur"}],
        "innerShadows": null)");
    // The middle fill lacks isEnabled and is skipped, so two of the three remain. A list member
    // that is a number or null reads as empty instead of failing.
    EXPECT_EQ(value.fills.size(), 2u);
    EXPECT_TRUE(value.borders.empty());
    ASSERT_EQ(value.shadows.size(), 1u);
    EXPECT_EQ(value.shadows[0].blurRadius, 3);
    EXPECT_TRUE(value.innerShadows.empty());
}

TEST(StyleTests, TakesTheBlurOrElseTheFirstOfTheBlurs) {
    struct Case {
        std::string members;
        std::optional<double> radius;
    };
    // A readable blur wins over the list even when it is disabled. In the list the first readable
    // entry is taken, also regardless of being enabled, so the entry without isEnabled is passed
    // over and radius 8 results.
    const Case cases[] = {
        {R"("blurs": [)" + disabledBlur + ", " + enabledBlur + "]", 2},
        {R"("blurs": [{"radius": 1}, )" + enabledBlur + "]", 8},
        {R"("blurs": [])", std::nullopt},
        {R"("blurs": {})", std::nullopt},
        {R"("blur": null, "blurs": [)" + enabledBlur + "]", 8},
        {R"("blur": )" + disabledBlur + R"(, "blurs": [)" + enabledBlur + "]", 2},
    };
    for (const auto& test : cases) {
        auto value = style(test.members);
        ASSERT_EQ(value.blur.has_value(), test.radius.has_value()) << test.members;
        if (test.radius) {
            EXPECT_EQ(value.blur->radius, *test.radius) << test.members;
        }
    }
}

TEST(StyleTests, ReadsBorderOptions) {
    auto value = style(R"("borderOptions": {"dashPattern": [4, 2], "lineCapStyle": 1, "lineJoinStyle": 2})");
    ASSERT_TRUE(value.dashPattern);
    EXPECT_EQ(value.dashPattern->dash, 4);
    EXPECT_EQ(value.dashPattern->gap, 2);
    EXPECT_EQ(value.dashPattern->cap, Style::Cap::round);
    EXPECT_EQ(value.join, Style::Join::round);

    // A single length serves as both dash and gap. Unknown cap and join numbers are dropped
    // without losing the pattern.
    auto single = style(R"("borderOptions": {"dashPattern": [4], "lineCapStyle": 9, "lineJoinStyle": 7})");
    ASSERT_TRUE(single.dashPattern);
    EXPECT_EQ(single.dashPattern->gap, 4);
    EXPECT_FALSE(single.dashPattern->cap);
    EXPECT_FALSE(single.join);

    // A zero dash or an empty list gives no pattern, and a cap alone cannot create one. The join
    // is read independently of the pattern.
    EXPECT_FALSE(style(R"("borderOptions": {"dashPattern": [0, 2]})").dashPattern);
    EXPECT_FALSE(style(R"("borderOptions": {"dashPattern": []})").dashPattern);
    EXPECT_FALSE(style(R"("borderOptions": {"lineCapStyle": 1, "lineJoinStyle": 1})").dashPattern);
    EXPECT_EQ(style(R"("borderOptions": {"lineJoinStyle": 1})").join, Style::Join::bevel);
}

TEST(StyleTests, ReadsCornerRadiiWhole) {
    EXPECT_EQ(style(R"("corners": {"radii": [4, 4, 0, 0]})").cornerRadii, (std::vector<double>{4, 4, 0, 0}));
    EXPECT_FALSE(style(R"("corners": {})").cornerRadii);
    EXPECT_FALSE(style(R"("corners": 3)").cornerRadii);
}

TEST(StyleTests, ReadsTheTextStyle) {
    auto value = style(R"("textStyle": {"encodedAttributes": {"MSAttributedStringFontAttribute":
        {"attributes": {"name": "Inter-Bold", "size": 14}}}, "verticalAlignment": 2})");
    ASSERT_TRUE(value.textStyle);
    EXPECT_EQ(value.textStyle->fontName, "Inter-Bold");
    EXPECT_EQ(value.textStyle->verticalAlignment, QuarvelKit::TextStyle::VerticalAlignment::bottom);
}

TEST(StyleTests, MalformedPresentValuesRejectTheStyle) {
    // The first text shows that a present but broken blur fails the style even though the list
    // holds a good one; the fallback is for a null or absent blur. One wrongly typed number inside
    // radii or a dash pattern is enough to fail, unlike in the lists of fills or shadows.
    const std::string cases[] = {
        R"("blur": {"isEnabled": 1}, "blurs": [)" + enabledBlur + "]",
        R"("textStyle": {"attributes": {}})",
        R"("contextSettings": {"opacity": "0.5"})",
        R"("corners": {"radii": "4"})",
        R"("corners": {"radii": [4, "4"]})",
        R"("borderOptions": {"dashPattern": [4, "2"]})",
        R"("borderOptions": {"dashPattern": 4})",
    };
    for (const auto& members : cases) {
        EXPECT_THROW(style(members), DecodingError) << members;
    }
    EXPECT_THROW(decodeText<Style>("[]"), DecodingError);
}

// Members are read in a fixed order, so of two malformed members the same one always decides; a failure inside a
// nested object names the path down to the member.
TEST(StyleTests, FailuresNameTheFirstMemberReadThatFailed) {
    struct Case {
        std::string members;
        std::vector<std::string> path;
    };
    // Together the cases fix the order blur, textStyle, contextSettings, corners, borderOptions,
    // and inside the last dashPattern before lineJoinStyle. The texts list members in a different
    // order to show that their position does not matter.
    const Case cases[] = {
        {R"("corners": {"radii": 4}, "textStyle": 5, "blur": {"isEnabled": 1, "radius": "8"})", {"blur", "radius"}},
        {R"("borderOptions": {"dashPattern": 4}, "contextSettings": {"opacity": "1"}, "textStyle": 5)", {"textStyle"}},
        {R"("borderOptions": {"dashPattern": 4}, "corners": {"radii": 4}, "contextSettings": {"opacity": "1"})",
         {"contextSettings", "opacity"}},
        {R"("borderOptions": {"dashPattern": 4}, "corners": {"radii": 4})", {"corners", "radii"}},
        {R"("borderOptions": {"lineJoinStyle": "x", "dashPattern": 4})", {"borderOptions", "dashPattern"}},
    };
    for (const auto& test : cases) {
        auto error = testsupport::decodingFailure<Style>("{" + test.members + "}");
        ASSERT_TRUE(error) << test.members;
        EXPECT_EQ(error->kind(), DecodingError::Kind::typeMismatch) << test.members;
        EXPECT_EQ(error->codingPath(), test.path) << test.members;
    }
}

// The repeats would be noticed if they were used: the second fills would empty the list and the
// second opacity would fail the decode.
TEST(StyleTests, TheFirstOfARepeatedMemberCounts) {
    auto value =
        style(R"("fills": [)" + goodFill + R"(], "fills": 5, "contextSettings": {"opacity": 0.5, "opacity": "x"})");
    EXPECT_EQ(value.fills.size(), 1u);
    EXPECT_EQ(value.opacity, 0.5);
}

TEST(DashPatternTests, BuildsFromTheFirstTwoLengths) {
    struct Case {
        std::vector<double> lengths;
        std::optional<std::pair<double, double>> dashAndGap;
    };
    // A first length of zero or less gives no pattern. A missing or non-positive gap takes the
    // dash, so 4 and -1 become 4 and 4. Lengths after the second are ignored.
    const Case cases[] = {
        {{}, std::nullopt},
        {{0, 4}, std::nullopt},
        {{-1, 4}, std::nullopt},
        {{4}, std::pair{4.0, 4.0}},
        {{4, 2}, std::pair{4.0, 2.0}},
        {{4, 0}, std::pair{4.0, 4.0}},
        {{4, -1}, std::pair{4.0, 4.0}},
        {{4, 2, 8, 1}, std::pair{4.0, 2.0}},
    };
    for (const auto& test : cases) {
        auto pattern = DashPattern::make(test.lengths, Style::Cap::square);
        // Stopping here on a mismatch keeps the expected pair below from being read while it is
        // empty.
        ASSERT_EQ(pattern.has_value(), test.dashAndGap.has_value()) << testing::PrintToString(test.lengths);
        if (pattern) {
            EXPECT_EQ(pattern->dash, test.dashAndGap->first);
            EXPECT_EQ(pattern->gap, test.dashAndGap->second);
            EXPECT_EQ(pattern->cap, Style::Cap::square);
        }
    }
}

} // namespace
