/*
 * Converts Sketch colours, whose channels are fractions, with makeColor and checks the design
 * colour that comes back: red, green and blue on a scale of 255, alpha still a fraction. Tables of
 * cases drive the channel and naming rules, and SCOPED_TRACE puts the row's name into a failure
 * message. Options travel as a flag set, so the same input can be tried with and without rounding.
 * Identifiers are compared with a constant or between two calls, depending on the options.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using QuarvelKit::makeColor;
using QuarvelKit::QuarvelOptions;

QuarvelKit::Color sketchColor(double red, double green, double blue, double alpha) {
    QuarvelKit::Color color;
    color.red = red;
    color.green = green;
    color.blue = blue;
    color.alpha = alpha;
    return color;
}

struct ChannelCase {
    const char* name;
    QuarvelKit::Color color;
    QuarvelOptions options;
    double red, green, blue, alpha;
};

TEST(ColorFromSketch, ScalesClampsAndRoundsTheChannels) {
    const QuarvelOptions round = QuarvelOptions::roundColors;
    // Channels are scaled by 255 and rounded to whole numbers with roundColors, or to three
    // decimals without it: 0.0019 gives 0.4845, which becomes 0 with the flag and 0.485 without.
    // Alpha stays within 0 to 1 and keeps three decimals in both modes.
    const ChannelCase cases[] = {
        {"halves round up with roundColors", sketchColor(0.5, 0.2, 1, 1), round, 128, 51, 255, 1},
        {"three decimals without", sketchColor(0.5, 0.2, 1, 1), {}, 127.5, 51, 255, 1},
        {"three decimals of a fraction", sketchColor(0.123, 0, 0, 1), {}, 31.365, 0, 0, 1},
        {"a small channel rounds half up", sketchColor(0.0019, 0, 0, 1), {}, 0.485, 0, 0, 1},
        {"a small channel rounds to zero", sketchColor(0.0019, 0, 0, 1), round, 0, 0, 0, 1},
        {"above the range", sketchColor(1.2, 0, 0, 1.5), {}, 255, 0, 0, 1},
        {"below the range", sketchColor(-0.1, 0, 0, -0.5), round, 0, 0, 0, 0},
        {"alpha keeps three decimals without", sketchColor(0, 0, 0, 0.12345), {}, 0, 0, 0, 0.123},
        {"alpha keeps three decimals with", sketchColor(0, 0, 0, 0.33333), round, 0, 0, 0, 0.333},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto color = makeColor(testCase.color, testCase.options);
        // The comparison is exact, with no tolerance, so the rounding must yield the very double
        // that the decimal literal stands for.
        EXPECT_EQ(color->red, testCase.red);
        EXPECT_EQ(color->green, testCase.green);
        EXPECT_EQ(color->blue, testCase.blue);
        EXPECT_EQ(color->alpha, testCase.alpha);
        EXPECT_FALSE(color->variableInfo);
    }
}

struct NamingCase {
    const char* name;
    std::optional<std::string> sourceIdentifierArgument;
    std::optional<std::string> nameArgument;
    std::optional<std::string> swatch;
    std::optional<std::string> colorName;
    std::optional<std::string> sourceIdentifier;
    std::optional<std::string> expectedName;
};

TEST(ColorFromSketch, ChoosesSourceIdentifierAndName) {
    // The two arguments treat an empty string differently: an empty source identifier hides the
    // swatch S1, while an empty name falls back to the colour's own Brand. Empty values on the
    // colour itself count as missing.
    const NamingCase cases[] = {
        {"the colour's own swatch and name", std::nullopt, std::nullopt, "S1", "Brand", "S1", "Brand"},
        {"arguments win", "A1", "Given", "S1", "Brand", "A1", "Given"},
        {"an empty source identifier argument gives none", "", std::nullopt, "S1", std::nullopt, std::nullopt,
         std::nullopt},
        {"an empty name argument falls back", std::nullopt, "", std::nullopt, "Brand", std::nullopt, "Brand"},
        {"empty own values give none", std::nullopt, std::nullopt, "", "", std::nullopt, std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto color = sketchColor(0, 0, 0, 1);
        color.sourceIdentifier = testCase.swatch;
        color.name = testCase.colorName;
        auto mapped = makeColor(testCase.sourceIdentifierArgument, testCase.nameArgument, color, {});
        EXPECT_EQ(mapped->sourceIdentifier ? std::optional(mapped->sourceIdentifier->rawValue()) : std::nullopt,
                  testCase.sourceIdentifier);
        EXPECT_EQ(mapped->name, testCase.expectedName);
    }
}

TEST(ColorFromSketch, DeterministicModeFixesTheIdentifier) {
    auto color = sketchColor(1, 1, 1, 1);
    auto fixed = makeColor(color, QuarvelOptions::deterministicOutput);
    EXPECT_EQ(fixed->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);

    // Without the deterministic flag the value can't be predicted, so the checks cover its prefix
    // and that two calls on one colour differ.
    auto first = makeColor(color, {});
    auto second = makeColor(color, {});
    EXPECT_TRUE(first->identifier.rawValue().starts_with("MACOS-"));
    EXPECT_NE(first->identifier, second->identifier);
}

TEST(ColorFromSketch, MapsADecodedSwatchReference) {
    auto color = platform::json::decodeText<QuarvelKit::Color>(
        R"({"swatchID": "SW-1", "red": 0.2, "green": 0.4, "blue": 0.6, "alpha": 0.5})");
    // The swatch reference in the JSON arrives as the source identifier, and 0.2, 0.4 and 0.6 of
    // 255 give 51, 102 and 153.
    auto mapped = makeColor(color, QuarvelOptions::roundColors);
    EXPECT_EQ(mapped->sourceIdentifier, ModelKit::Identifier("SW-1"));
    EXPECT_EQ(mapped->red, 51);
    EXPECT_EQ(mapped->green, 102);
    EXPECT_EQ(mapped->blue, 153);
    EXPECT_EQ(mapped->alpha, 0.5);
}

} // namespace
