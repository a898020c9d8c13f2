/*
 * Decodes fills from JSON and checks their enabled flag, paint, opacity, blend mode and layering.
 * The parameterised suite adds context members to a fixed white fill, while the other tests write
 * their own objects or reuse that fill. A bad enabled flag or a textual opacity fails the fill,
 * whereas paint that cannot be read leaves a fill without a kind.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Fill.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::json::decodeText;
using QuarvelKit::BlendMode;
using QuarvelKit::Fill;

const std::string white = R"("color": {"red": 1, "green": 1, "blue": 1, "alpha": 1})";

// The extra members are appended directly after the colour, so non-empty text has to start with a
// comma.
Fill whiteFill(const std::string& extraMembers) {
    return decodeText<Fill>(R"({"isEnabled": 1, "fillType": 0, )" + white + extraMembers + "}");
}

// One row of the suite: the text added to the white fill and the three values expected from it.
struct ContextCase {
    const char* extraMembers;
    double opacity;
    std::optional<BlendMode> blendMode;
    std::optional<Fill::LayeringKind> layeringKind;
};

class FillContextSettingsTests : public testing::TestWithParam<ContextCase> {};

TEST_P(FillContextSettingsTests, ReadsOpacityBlendModeAndLayering) {
    auto fill = whiteFill(GetParam().extraMembers);
    EXPECT_EQ(fill.opacity, GetParam().opacity);
    EXPECT_EQ(fill.blendMode, GetParam().blendMode);
    EXPECT_EQ(fill.layeringKind, GetParam().layeringKind);
}

// The presence of contextSettings changes the defaults. Without it, or with null, the blend mode
// is normal; with an object lacking a known numeric blendMode there is none, as for 23 or "2".
// Opacity is clamped to 0 through 1, so 1.7 gives 1 and -0.2 gives 0, and a missing or null one
// gives 1. A layeringType that is present but unknown, such as 7 or "tint", becomes the default
// kind, while an absent one stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillContextSettingsTests,
    testing::Values(
        // Without context settings the layering type is not even read.
        ContextCase{"", 1, BlendMode::normal, std::nullopt},
        ContextCase{R"(, "layeringType": 1)", 1, BlendMode::normal, std::nullopt},
        ContextCase{R"(, "contextSettings": null, "layeringType": 1)", 1, BlendMode::normal, std::nullopt},
        ContextCase{R"(, "contextSettings": {"opacity": 1.7})", 1, std::nullopt, std::nullopt},
        ContextCase{R"(, "contextSettings": {"opacity": 1.7}, "layeringType": 1)", 1, std::nullopt,
                    Fill::LayeringKind::tint},
        ContextCase{R"(, "contextSettings": {}, "layeringType": 0)", 1, std::nullopt, Fill::LayeringKind::default_},
        ContextCase{R"(, "contextSettings": {}, "layeringType": 7)", 1, std::nullopt, Fill::LayeringKind::default_},
        ContextCase{R"(, "contextSettings": {}, "layeringType": "tint")", 1, std::nullopt,
                    Fill::LayeringKind::default_},
        ContextCase{R"(, "contextSettings": {"opacity": -0.2, "blendMode": 2})", 0, BlendMode::multiply, std::nullopt},
        ContextCase{R"(, "contextSettings": {"opacity": 0.4, "blendMode": 23})", 0.4, std::nullopt, std::nullopt},
        ContextCase{R"(, "contextSettings": {"opacity": null, "blendMode": "2"})", 1, std::nullopt, std::nullopt}));

// Opacity is stricter than blendMode: text in place of the number is an error here, not a fallback
// to 1.
TEST(FillTests, TextOpacityFailsTheFill) {
    EXPECT_THROW(whiteFill(R"(, "contextSettings": {"opacity": "0.5"})"), platform::json::DecodingError);
}

// Among integers just 1 means enabled, so 2 reads as false instead of as non-zero. These fills use
// type 4 because it needs no colour or gradient member.
TEST(FillTests, ReadsTheEnabledFlagAsIntegerOrBoolean) {
    struct Case {
        const char* value;
        bool isEnabled;
    };
    for (auto test : {Case{"1", true}, Case{"true", true}, Case{"2", false}, Case{"0", false}, Case{"false", false}}) {
        auto fill = decodeText<Fill>(std::string(R"({"fillType": 4, "isEnabled": )") + test.value + "}");
        EXPECT_EQ(fill.isEnabled, test.isEnabled) << test.value;
    }
    // The flag has no default: a missing, null, textual or fractional value fails the fill.
    for (auto text : {R"({"fillType": 4})", R"({"fillType": 4, "isEnabled": null})",
                      R"({"fillType": 4, "isEnabled": "1"})", R"({"fillType": 4, "isEnabled": 1.5})"}) {
        EXPECT_THROW(decodeText<Fill>(text), platform::json::DecodingError) << text;
    }
}

// Type 0 takes its paint from the color member and type 1 from the gradient member. The assertions
// on kind are fatal because the paint is dereferenced right after them.
TEST(FillTests, ReadsColorAndGradientPaint) {
    auto colorFill = whiteFill("");
    ASSERT_TRUE(colorFill.kind);
    ASSERT_TRUE(colorFill.kind->color());
    EXPECT_EQ(colorFill.kind->color()->blue, 1);

    auto gradientFill = decodeText<Fill>(R"({"isEnabled": 0, "fillType": 1, "gradient": {
        "gradientType": 1, "from": "{0.5, 0}", "to": "{0.5, 1}", "elipseLength": 0, "stops": []}})");
    EXPECT_FALSE(gradientFill.isEnabled);
    ASSERT_TRUE(gradientFill.kind && gradientFill.kind->gradient());
    EXPECT_EQ(gradientFill.kind->gradient()->kind, QuarvelKit::Gradient::Kind::radial);
}

// The fill itself must decode in each case; only its kind may be empty. The number 4.0 counts as
// 4, but 4.5 and the largest unsigned 64-bit value match no type. A known type also needs complete
// paint: type 0 fails to give a kind without a colour or with red alone, and type 1 does so when
// the gradient lacks elipseLength. A colour without a fillType is not enough either.
TEST(FillTests, PaintThatCannotBeReadLeavesTheFillWithoutKind) {
    struct Case {
        const char* members;
        bool hasKind;
        bool isPattern;
        bool isNoise;
    };
    const Case cases[] = {
        {R"("fillType": 4)", true, true, false},
        {R"("fillType": 5)", true, false, true},
        {R"("fillType": 4.0)", true, true, false},
        {R"("fillType": 4.5)", false, false, false},
        {R"("fillType": null)", false, false, false},
        {R"("fillType": 18446744073709551615)", false, false, false},
        {R"("fillType": 2)", false, false, false},
        {R"("fillType": 3)", false, false, false},
        {R"("fillType": 6)", false, false, false},
        {R"("fillType": "0")", false, false, false},
        {R"("fillType": 0)", false, false, false},
        {R"("fillType": 0, "color": {"red": 1})", false, false, false},
        {R"("fillType": 1, "gradient": {"from": "{0, 0}", "to": "{1, 1}", "stops": []})", false, false, false},
        {"\"color\": {\"red\": 1, \"green\": 1, \"blue\": 1, \"alpha\": 1}", false, false, false},
    };
    for (const auto& test : cases) {
        auto fill = decodeText<Fill>(std::string(R"({"isEnabled": 1, )") + test.members + "}");
        ASSERT_EQ(fill.kind.has_value(), test.hasKind) << test.members;
        // The pattern and noise checks need a kind to ask, so cases expected to have none end at
        // the assertion above.
        if (fill.kind) {
            EXPECT_EQ(fill.kind->isPattern(), test.isPattern) << test.members;
            EXPECT_EQ(fill.kind->isNoise(), test.isNoise) << test.members;
        }
    }
}

} // namespace
