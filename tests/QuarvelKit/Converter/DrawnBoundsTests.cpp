#include "QuarvelKit/Converter/DrawnBounds.hpp"
#include "QuarvelKit/Converter/RenderBounds.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using InteractionLevel = ModelKit::Layer::InteractionLevel;
using Layers = QuarvelKit::DrawnBounds::Layers;
using platform::Rect;

enum class Paint { painted, unpainted };

// A design layer converted from a rectangle with a red fill, or with no style.
std::shared_ptr<ModelKit::Layer> layer(Rect frame, Paint paint, std::optional<ModelKit::Layer::Kind> kind = {}) {
    using namespace QuarvelKitTests;
    static const auto painted = sharedLayer(
        layerJson("P", "rectangle", styleMember(1, ", \"fills\": [" + fillJson(colorJson(1, 0, 0, 1)) + "]")));
    static const auto unpainted = sharedLayer(layerJson("U", "rectangle"));
    auto node = ModelKit::Layer::make({.kind = std::move(kind), .frame = frame});
    node->sketchLayer = paint == Paint::painted ? painted : unpainted;
    return node;
}

std::shared_ptr<ModelKit::Layer> group(Rect frame, Paint paint, std::optional<InteractionLevel> level,
                                       Layers layers = {}) {
    ModelKit::Layer::Kind::Group kind;
    kind.layers = std::move(layers);
    kind.interactionLevel = level;
    return layer(frame, paint, ModelKit::Layer::Kind(std::move(kind)));
}

// A group made as the converter makes one, from the bottom up: what lies below it is found, and kept for the group
// above.
std::shared_ptr<ModelKit::Layer> madeGroup(QuarvelKit::DrawnBounds& bounds, Rect frame, Paint paint,
                                           std::optional<InteractionLevel> level, Layers layers) {
    auto made = group(frame, paint, level, std::move(layers));
    bounds.below(*made);
    return made;
}

// What lies below a group made of the layers, at the origin.
std::optional<Rect> below(QuarvelKit::DrawnBounds& bounds, Layers layers) {
    return bounds.below(*group({}, Paint::unpainted, std::nullopt, std::move(layers)));
}

TEST(DrawnBounds, JoinTheFramesOfThePerceivableLayersTheFlattenedTreeLists) {
    const Rect wide = Rect::make(-5, -5, 100, 100);
    const struct {
        const char* description;
        std::function<Layers(QuarvelKit::DrawnBounds&)> layers;
        std::optional<Rect> expected;
    } cases[] = {
        {"no layers", [](auto&) { return Layers{}; }, std::nullopt},
        {"an unpainted layer", [](auto&) { return Layers{layer(Rect::make(0, 0, 10, 10), Paint::unpainted)}; },
         std::nullopt},
        {"painted layers",
         [](auto&) {
             return Layers{layer(Rect::make(20, 5, 10, 10), Paint::painted),
                           layer(Rect::make(0.5, 0, 10, 10), Paint::painted),
                           layer(Rect::make(-50, 0, 10, 10), Paint::unpainted)};
         },
         Rect::make(0.5, 0, 29.5, 15)},
        {"a painted group without interaction level is not listed",
         [&](auto&) { return Layers{group(wide, Paint::painted, std::nullopt)}; }, std::nullopt},
        {"a painted group at the top is",
         [&](auto&) { return Layers{group(wide, Paint::painted, InteractionLevel::top)}; }, wide},
        {"a painted group at the bottom is",
         [&](auto&) { return Layers{group(wide, Paint::painted, InteractionLevel::bottom)}; }, wide},
        {"what lies below a group, moved to where the group lies",
         [](auto& bounds) {
             auto inner = madeGroup(bounds, Rect::make(3, 4, 1, 1), Paint::unpainted, std::nullopt,
                                    {layer(Rect::make(-1, 0, 2, 2), Paint::painted)});
             return Layers{madeGroup(bounds, Rect::make(100, 50, 1, 1), Paint::unpainted, InteractionLevel::top,
                                     {inner, layer(Rect::make(0, 0, 1, 1), Paint::unpainted)})};
         },
         Rect::make(102, 54, 2, 2)},
        {"a painted frame and what lies below it",
         [&](auto& bounds) {
             return Layers{madeGroup(bounds, Rect::make(10, 10, 5, 5), Paint::painted, InteractionLevel::bottom,
                                     {layer(wide, Paint::painted)})};
         },
         Rect::make(5, 5, 100, 100)},
    };
    for (const auto& testCase : cases) {
        QuarvelKit::DrawnBounds bounds;
        EXPECT_EQ(below(bounds, testCase.layers(bounds)), testCase.expected) << testCase.description;
    }
}

// Where the places of the layers below a group add up to a number a rounding step from a whole number, the sums made
// from the bottom up may end on the other side of it than the ones a walk down from the group makes: the whole-number
// bounds are the walk's.
TEST(DrawnBounds, WholeNumberBoundsAreTheOnesAWalkDownFindsWhereSumsRoundNextToAWholeNumber) {
    QuarvelKit::DrawnBounds bounds;
    auto inner = madeGroup(bounds, Rect::make(4.3, 0, 1, 1), Paint::unpainted, std::nullopt,
                           {layer(Rect::make(2.4, 0, 3.9, 2), Paint::painted)});
    auto outer = madeGroup(bounds, Rect::make(1.3, 0, 1, 1), Paint::unpainted, std::nullopt, {inner});
    ASSERT_EQ(2.4 + (4.3 + 1.3), 8.0);
    EXPECT_EQ(QuarvelKit::integralBounds(below(bounds, {outer})), Rect::make(8, 0, 4, 2));
}

// A group is seen through what was found below it when it was made: its layers are not looked at again by the groups
// above it, unless an edge found so lies within a rounding step of a whole number, where they are walked.
TEST(DrawnBounds, AGroupIsSeenThroughWhatWasFoundBelowItUnlessAnEdgeLiesNextToAWholeNumber) {
    const struct {
        const char* description;
        Rect innerFrame;
        Rect leafFrame;
        Rect expected;
    } cases[] = {
        {"whole numbers", Rect::make(10, 20, 5, 5), Rect::make(0, 0, 2, 2), Rect::make(10, 20, 2, 2)},
        {"tenths far from whole numbers", Rect::make(10.1, 20.3, 5, 5), Rect::make(0.2, 0.2, 2, 2),
         Rect::make(10, 20, 3, 3)},
        {"tenths that add up to a whole number", Rect::make(5.6, 20, 5, 5), Rect::make(2.4, 0, 3.9, 2),
         Rect::make(508, 20, 4, 2)},
    };
    for (const auto& testCase : cases) {
        QuarvelKit::DrawnBounds bounds;
        auto leaf = layer(testCase.leafFrame, Paint::painted);
        auto inner = madeGroup(bounds, testCase.innerFrame, Paint::unpainted, std::nullopt, {leaf});
        leaf->frame = testCase.leafFrame.offsetBy(500, 0);
        EXPECT_EQ(QuarvelKit::integralBounds(below(bounds, {inner})), testCase.expected) << testCase.description;
    }
}

} // namespace
