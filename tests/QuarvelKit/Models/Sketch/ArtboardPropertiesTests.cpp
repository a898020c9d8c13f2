/*
 * Checks how an artboard's own properties are read from JSON, and which damage is tolerated.
 * Broken layers and a broken layout grid are left out and the rest survives, whereas a missing
 * layer list, an unreadable export flag or an exported colour with a missing component fails the
 * decoding. The JSON is pasted together from the shared color, layout and layer() pieces.
 */
#include "QuarvelKit/Models/Sketch/ArtboardProperties.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>

using QuarvelKit::ArtboardProperties;
using testsupport::decodingFailure;

namespace {

// This is a plain character pointer, so it cannot be added directly to a literal; the tables below
// wrap it in std::string first.
constexpr auto color = R"({"red": 1, "green": 0.5, "blue": 0, "alpha": 1})";
// The horizontalOffset of 10 in here differs from the ruler's base of -20 on purpose of the first
// test: the artboard's own offset must come from the ruler.
constexpr auto layout = R"({"isEnabled": 1, "drawVertical": 1, "numberOfColumns": 4, "columnWidth": 60,
    "gutterWidth": 20, "guttersOutside": 0, "totalWidth": 300, "drawHorizontal": 0, "gutterHeight": 24,
    "rowHeightMultiplication": 3, "horizontalOffset": 10})";

// The identifier is pasted in without escaping, so it must not contain quotes or backslashes.
std::string layer(const std::string& identifier) {
    return R"({"_class": "bitmap", "do_objectID": ")" + identifier +
           R"(", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "isVisible": 1, "isFlippedHorizontal": 0,
           "isFlippedVertical": 0})";
}

} // namespace

TEST(ArtboardProperties, ReadsLayersBackgroundLayoutAndRulerOffset) {
    // The broken element sits between two good ones to show that reading goes on after it and that
    // the order of the others is kept.
    auto properties = platform::json::decodeText<ArtboardProperties>(
        R"({"layers": [)" + layer("A") + R"(, {"do_objectID": "broken"}, )" + layer("B") +
        R"(], "includeBackgroundColorInExport": true, "backgroundColor": )" + color + R"(, "layout": )" + layout +
        R"(, "horizontalRulerData": {"base": -20}})");
    ASSERT_EQ(properties.layers.size(), 2u);
    EXPECT_EQ(properties.layers[0]->identifier, "A");
    EXPECT_EQ(properties.layers[1]->identifier, "B");
    EXPECT_TRUE(properties.exportsBackgroundColor);
    ASSERT_TRUE(properties.backgroundColor);
    EXPECT_EQ(properties.backgroundColor->green, 0.5);
    ASSERT_TRUE(properties.layout);
    EXPECT_EQ(properties.layout->columnCount, 4);
    EXPECT_EQ(properties.horizontalOffset, -20);
}

TEST(ArtboardProperties, ReadsTheBackgroundColorOnlyWhenItIsExported) {
    struct Case {
        std::string members;
        bool exports;
        bool hasColor;
    };
    // The colour is read only when the flag is on: with 0, even a colour lacking components does
    // no harm. A flag of 2 counts as off. With the flag on, a missing or null colour is accepted
    // and leaves none.
    const Case cases[] = {
        {R"("includeBackgroundColorInExport": 0, "backgroundColor": )" + std::string(color), false, false},
        {R"("includeBackgroundColorInExport": 0, "backgroundColor": {"red": 1})", false, false},
        {R"("includeBackgroundColorInExport": 2, "backgroundColor": )" + std::string(color), false, false},
        {R"("includeBackgroundColorInExport": 1)", true, false},
        {R"("includeBackgroundColorInExport": true, "backgroundColor": null)", true, false},
        {R"("includeBackgroundColorInExport": 1, "backgroundColor": )" + std::string(color), true, true},
    };
    for (const auto& c : cases) {
        auto properties = platform::json::decodeText<ArtboardProperties>(R"({"layers": [], )" + c.members + "}");
        EXPECT_EQ(properties.exportsBackgroundColor, c.exports) << c.members;
        EXPECT_EQ(properties.backgroundColor.has_value(), c.hasColor) << c.members;
        EXPECT_TRUE(properties.layers.empty());
        EXPECT_FALSE(properties.layout);
        EXPECT_EQ(properties.horizontalOffset, 0);
    }
    // Ruler data that is not an object counts as absent and gives 0. An object without a base is
    // an error instead, as the failure cases below show.
    auto withoutRulerObject = platform::json::decodeText<ArtboardProperties>(
        R"({"layers": [], "includeBackgroundColorInExport": 0, "layout": null, "horizontalRulerData": 3})");
    EXPECT_EQ(withoutRulerObject.horizontalOffset, 0);
    EXPECT_FALSE(withoutRulerObject.layout);
}

// One grid is an object lacking members and the other is not an object at all; both must end as no
// grid without failing the artboard.
TEST(ArtboardProperties, ABrokenLayoutGridLeavesNoGridButKeepsTheLayers) {
    for (auto brokenLayout : {R"({"isEnabled": 1})", R"(5)"}) {
        auto properties = platform::json::decodeText<ArtboardProperties>(
            R"({"layers": [)" + layer("A") + R"(], "includeBackgroundColorInExport": 0, "layout": )" + brokenLayout +
            "}");
        EXPECT_FALSE(properties.layout) << brokenLayout;
        EXPECT_EQ(properties.layers.size(), 1u) << brokenLayout;
    }
}

TEST(ArtboardProperties, FailsOnMissingLayersFlagOrMalformedParts) {
    // The layer list must be an array, and the flag must be there and be neither null nor text.
    // The colour without alpha fails only because its flag is 1; with 0 it would not be read.
    const std::string cases[] = {
        R"({"includeBackgroundColorInExport": 0})",
        R"({"layers": {}, "includeBackgroundColorInExport": 0})",
        R"({"layers": []})",
        R"({"layers": [], "includeBackgroundColorInExport": null})",
        R"({"layers": [], "includeBackgroundColorInExport": "yes"})",
        R"({"layers": [], "includeBackgroundColorInExport": 1, "backgroundColor": {"red": 1, "green": 1, "blue": 1}})",
        R"({"layers": [], "includeBackgroundColorInExport": 0, "horizontalRulerData": {}})",
    };
    for (const auto& json : cases) {
        EXPECT_TRUE(decodingFailure<ArtboardProperties>(json)) << json;
    }
}
