/*
 * Checks how a layer's resizing settings become constraints, from either a bit mask or separate
 * pins and sizing modes per axis. Layers are decoded from small JSON texts, so the reading of
 * those members is exercised too. Complete pins and sizing on both axes take precedence, the mask
 * comes next, and with neither there are no constraints. The last test covers which parent the
 * constraints refer to.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Converter/ResizingConstraints.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ModelKit::Identifier;
using ModelKit::LayerConstraints;
using QuarvelKit::Layer;
using QuarvelKit::ResizeConstraint;
using SizingMode = ModelKit::LayerConstraints::SizingMode;

namespace {

// Pinned to the min edge, pinned to the max edge, sizing mode.
struct Axis {
    bool min;
    bool max;
    SizingMode sizingMode;
};

void expectAxis(const LayerConstraints::Constraint& constraint, const Axis& expected, const std::string& context) {
    EXPECT_EQ(constraint.pinnedToMinEdge, expected.min) << context;
    EXPECT_EQ(constraint.pinnedToMaxEdge, expected.max) << context;
    EXPECT_EQ(constraint.sizingMode, expected.sizingMode) << context;
}

// The given members are pasted in after the frame, so a non-empty text has to begin with a comma.
// An empty text gives a layer with neither mask nor pins, and the identifier is "L" every time.
Layer layer(const std::string& members) {
    return platform::json::decodeText<Layer>(
        R"({"_class": "rectangle", "do_objectID": "L", "name": "L", "isVisible": true, "isFlippedHorizontal": false,
        "isFlippedVertical": false, "frame": {"x": 0, "y": 0, "width": 10, "height": 10})" +
        members + "}");
}

// A set edge bit frees that edge and a clear one pins it, while a set size bit stretches.
// Horizontally, 1 is the max edge, 2 the size and 4 the min edge; 8, 16 and 32 do the same
// vertically. So 62, with only bit 1 clear, pins the horizontal max edge, and 18 = 2 + 16
// stretches both sizes with all edges pinned. Bits above 32 have no effect, as 64 + 18 shows.
TEST(ResizingConstraints, MaskBitsFreeEdgesAndStretchSizes) {
    constexpr auto fixed = SizingMode::fixed;
    constexpr auto stretch = SizingMode::stretch;
    const struct {
        std::int64_t mask;
        Axis horizontal;
        Axis vertical;
    } cases[] = {
        {63, {false, false, stretch}, {false, false, stretch}},  {0, {true, true, fixed}, {true, true, fixed}},
        {18, {true, true, stretch}, {true, true, stretch}},      {62, {false, true, stretch}, {false, false, stretch}},
        {59, {true, false, stretch}, {false, false, stretch}},   {55, {false, false, stretch}, {false, true, stretch}},
        {31, {false, false, stretch}, {true, false, stretch}},   {45, {false, false, fixed}, {false, false, fixed}},
        {64 + 18, {true, true, stretch}, {true, true, stretch}},
    };
    for (const auto& testCase : cases) {
        auto context = "mask " + std::to_string(testCase.mask);
        auto constraints = QuarvelKit::constraints(ResizeConstraint{testCase.mask}, Identifier("PARENT"));
        ASSERT_TRUE(constraints) << context;
        expectAxis(constraints->horizontal, testCase.horizontal, context);
        expectAxis(constraints->vertical, testCase.vertical, context);
        EXPECT_EQ(constraints->relatedLayerSourceIdentifier, Identifier("PARENT")) << context;
    }
}

TEST(ResizingConstraints, SizingModesAndPinsOnBothAxesWinOverTheMask) {
    constexpr auto fixed = SizingMode::fixed;
    constexpr auto stretch = SizingMode::stretch;
    constexpr auto hug = SizingMode::hugContents;
    // In the pin values, 1 pins the min edge and 4 the max edge, so 5 and 7 both pin the two
    // edges, while 2 alone pins none. Sizing 0 is fixed, 1 hugs the contents, and 2 and 3 both
    // stretch.
    const struct {
        std::string description;
        std::string members;
        Axis horizontal;
        Axis vertical;
    } cases[] = {
        {"fill and fit",
         R"(, "horizontalPins": 5, "verticalPins": 0, "horizontalSizing": 2, "verticalSizing": 1)",
         {true, true, stretch},
         {false, false, hug}},
        {"fixed and relative",
         R"(, "horizontalPins": 1, "verticalPins": 4, "horizontalSizing": 0,
             "verticalSizing": 3)",
         {true, false, fixed},
         {false, true, stretch}},
        {"the middle pin bit pins nothing",
         R"(, "horizontalPins": 2, "verticalPins": 7, "horizontalSizing": 0,
             "verticalSizing": 0)",
         {false, false, fixed},
         {true, true, fixed}},
    };
    for (const auto& testCase : cases) {
        // Mask 63 alone would free every edge and stretch both sizes, so any pin, fixed size or
        // hug in the results must come from the other members.
        auto constraints =
            QuarvelKit::constraints(layer(testCase.members + R"(, "resizingConstraint": 63)"), std::nullopt);
        ASSERT_TRUE(constraints) << testCase.description;
        expectAxis(constraints->horizontal, testCase.horizontal, testCase.description);
        expectAxis(constraints->vertical, testCase.vertical, testCase.description);
        EXPECT_FALSE(constraints->relatedLayerSourceIdentifier) << testCase.description;
    }
}

TEST(ResizingConstraints, IncompleteSizingFallsBackToTheMask) {
    // The vertical pins are left out, which makes the whole set incomplete. Mask 0 then decides
    // both axes: the horizontal size comes out fixed although the sizing value 2 would have
    // stretched it.
    auto partial = R"(, "horizontalPins": 5, "horizontalSizing": 2, "verticalSizing": 1)";
    auto withMask =
        QuarvelKit::constraints(layer(std::string(partial) + R"(, "resizingConstraint": 0)"), Identifier("PARENT"));
    ASSERT_TRUE(withMask);
    expectAxis(withMask->horizontal, {true, true, SizingMode::fixed}, "partial with mask");
    expectAxis(withMask->vertical, {true, true, SizingMode::fixed}, "partial with mask");

    // Without a mask to fall back on, an incomplete set gives no constraints at all, even when a
    // parent is named.
    EXPECT_FALSE(QuarvelKit::constraints(layer(partial), Identifier("PARENT")));
    EXPECT_FALSE(QuarvelKit::constraints(layer(""), std::nullopt));
}

TEST(ResizingConstraints, EveryCallMakesItsOwnConstraints) {
    auto resizable = layer(R"(, "resizingConstraint": 18)");
    auto first = QuarvelKit::constraints(resizable, std::nullopt);
    auto second = QuarvelKit::constraints(resizable, std::nullopt);
    ASSERT_TRUE(first && second);
    // Both results come from the same layer and hold the same settings, so they can differ only by
    // being separate objects.
    EXPECT_NE(first, second);
}

TEST(ResizingConstraints, ConstraintsReferToTheImmediateParent) {
    auto outer = std::make_shared<const Layer>(layer(""));
    auto inner = std::make_shared<Layer>(layer(""));
    // Both layers are decoded with the identifier "L", so the inner one is renamed; otherwise the
    // last check could not tell which parent was picked.
    inner->identifier = ModelKit::Identifier("INNER");
    std::vector<QuarvelKit::ParentLayer> parents;
    EXPECT_FALSE(QuarvelKit::relatedLayerSourceIdentifier(parents));
    // Parents run from the outermost to the nearest, and each entry is built from the list as it
    // stands before being appended. The last entry supplies the identifier, and an empty list
    // supplies none.
    parents.push_back(QuarvelKit::ParentLayer(parents, outer, nullptr));
    EXPECT_EQ(QuarvelKit::relatedLayerSourceIdentifier(parents), Identifier("L"));
    parents.push_back(QuarvelKit::ParentLayer(parents, inner, nullptr));
    EXPECT_EQ(QuarvelKit::relatedLayerSourceIdentifier(parents), Identifier("INNER"));
}

} // namespace
