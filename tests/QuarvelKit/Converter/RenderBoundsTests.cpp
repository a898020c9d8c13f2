/*
 * Checks two steps in sizing a group's drawing: rounding the bounds of its content outward to
 * whole numbers, and deciding whether the group needs a frame larger than its own. Helpers build
 * layer trees in memory, and their flattened frames are joined into one rectangle for the rounding
 * tests. The render frame cases skip the trees and pass frame and bounds directly as numbers.
 */
#include "ModelKit/Design/Layer.hpp"
#include "QuarvelKit/Converter/RenderBounds.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ModelKit::Layer;
using platform::Rect;

namespace {

std::shared_ptr<Layer> makeLayer(const std::string& name, Layer::Kind kind, Rect frame) {
    return Layer::make({.identifier = ModelKit::Identifier::local(),
                        .name = name,
                        .sourceIdentifier = ModelKit::Identifier(name),
                        .kind = std::move(kind),
                        .frame = frame});
}

std::shared_ptr<Layer> shape(const std::string& name, Rect frame) {
    return makeLayer(name, Layer::Kind::Shape{}, frame);
}

std::shared_ptr<Layer> group(const std::string& name, Rect frame, std::vector<std::shared_ptr<Layer>> layers) {
    Layer::Kind::Group kind;
    kind.layers = std::move(layers);
    return makeLayer(name, std::move(kind), frame);
}

// The bounds of the group's descendants' frames, measured from the group's own origin.
Rect descendantBounds(const std::shared_ptr<Layer>& group) {
    // Starts from the null rectangle because a zero rectangle would pull the group's origin into
    // the union: the nested case below, whose content starts at y 3, would then start at 0.
    Rect bounds = Rect::null();
    for (const auto& layer : Layer::flattenedLayers(group->kind()->asGroup()->layers, {0, 0})) {
        bounds = bounds.unionWith(layer->absoluteFrame());
    }
    return bounds;
}

TEST(RenderBounds, IntegralBoundsEncloseTheAbsoluteFramesInWholeNumbers) {
    EXPECT_EQ(QuarvelKit::integralBounds({}), Rect::make(0, 0, 0, 0));
    EXPECT_EQ(QuarvelKit::integralBounds(descendantBounds(group("G", {}, {shape("A", Rect::make(0.5, 0.5, 10, 10))}))),
              Rect::make(0, 0, 11, 11));

    // A spans x -2.5 to 7.5 and y 3 to 13. C's offset adds to H's, giving x 35.2 to 45.2 and y 35
    // to 45.1. The union, rounded outward, runs from -3 to 46 and from 3 to 46, hence 49 by 43.
    // G's own 100, 50 plays no part.
    auto nested = group("G", Rect::make(100, 50, 40, 40),
                        {shape("A", Rect::make(-2.5, 3, 10, 10)),
                         group("H", Rect::make(20, 20, 10, 10), {shape("C", Rect::make(15.2, 15, 10, 10.1))})});
    EXPECT_EQ(QuarvelKit::integralBounds(descendantBounds(nested)), Rect::make(-3, 3, 49, 43));
}

TEST(RenderBounds, GroupsWhoseContentReachesOutGetARenderFrame) {
    const struct {
        std::string description;
        Rect frame;
        // Relative to the frame's origin, whereas the expected frame is in the same coordinates as
        // the frame. For the shadowed child, x -4 to 16 joined with the group's 0 to 20 gives a
        // width of 24 starting at 10 - 4 = 6.
        Rect bounds;
        std::optional<Rect> expected;
    } cases[] = {
        {"content inside, group away from the origin", Rect::make(100, 50, 40, 40), Rect::make(0, 0, 40, 40),
         std::nullopt},
        {"no content", Rect::make(100, 50, 40, 40), Rect::make(0, 0, 0, 0), std::nullopt},
        {"content beyond the far edges", Rect::make(100, 50, 40, 40), Rect::make(0, 0, 45, 42),
         Rect::make(100, 50, 45, 42)},
        {"a shadowed child above and left of the group", Rect::make(10, 10, 20, 20), Rect::make(-4, -6, 20, 20),
         Rect::make(6, 4, 24, 26)},
        {"content as high as a frame at a fractional place", Rect::make(10, 22.7, 50, 17), Rect::make(0, 0, 50, 17),
         std::nullopt},
        {"whole-number content a rounding step inside the frame", Rect::make(10, 584.849, 50, 631.0000000000002),
         Rect::make(0, 0, 50, 631), std::nullopt},
        {"taller content under a fractional origin", Rect::make(10, 12.38333333333333, 50, 20),
         Rect::make(0, 0, 50, 24), Rect::make(10, 12.38333333333333, 50, 24)},
        {"content left of a frame at a fractional place", Rect::make(16.54420434239094, 10, 240, 50),
         Rect::make(-8, 0, 248, 50), Rect::make(16.54420434239094 - 8, 10, 248, 50)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::renderFrame(testCase.frame, testCase.bounds), testCase.expected) << testCase.description;
    }
}

} // namespace
