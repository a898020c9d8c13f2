#include "QuarvelKit/Converter/DrawnBounds.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using InteractionLevel = ModelKit::Layer::InteractionLevel;
using Layers = QuarvelKit::DrawnBounds::Layers;
using platform::Rect;

enum class Paint { painted, unpainted };

// A rectangle with a red fill, or with no style.
std::shared_ptr<const QuarvelKit::Layer> sketchRectangle(Paint paint) {
    using namespace QuarvelKitTests;
    static const auto painted = sharedLayer(
        layerJson("P", "rectangle", styleMember(1, ", \"fills\": [" + fillJson(colorJson(1, 0, 0, 1)) + "]")));
    static const auto unpainted = sharedLayer(layerJson("U", "rectangle"));
    return paint == Paint::painted ? painted : unpainted;
}

// A design layer converted from a rectangle with a red fill, or with no style.
std::shared_ptr<ModelKit::Layer> layer(Rect frame, Paint paint, std::optional<ModelKit::Layer::Kind> kind = {}) {
    auto node = ModelKit::Layer::make({.kind = std::move(kind), .frame = frame});
    node->sketchLayer = sketchRectangle(paint);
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
    bounds.integralBelow(*made);
    return made;
}

// What lies below a group made of the layers, at the origin.
Rect below(QuarvelKit::DrawnBounds& bounds, Layers layers) {
    return bounds.integralBelow(*group({}, Paint::unpainted, std::nullopt, std::move(layers)));
}

// The plain walk: from the group down, each frame moved by the sum of the places above it, added from the top, and
// the frames joined one by one in the flattened tree's draw order.
void walk(const Layers& layers, platform::Point origin, std::optional<Rect>& bounds) {
    for (const auto& child : layers) {
        Rect frame = child->frame.offsetBy(origin.x, origin.y);
        bool isPainted = child->sketchLayer == sketchRectangle(Paint::painted);
        auto join = [&] {
            if (isPainted) {
                bounds = bounds ? bounds->unionWith(frame) : frame;
            }
        };
        const auto* kind = child->groupKind();
        if (!kind) {
            join();
            continue;
        }
        if (kind->interactionLevel == InteractionLevel::bottom) {
            join();
        }
        walk(kind->layers, frame.origin, bounds);
        if (kind->interactionLevel == InteractionLevel::top) {
            join();
        }
    }
}

Rect walkedBelow(const ModelKit::Layer& group) {
    std::optional<Rect> bounds;
    walk(group.groupKind()->layers, {0, 0}, bounds);
    return bounds ? bounds->integral() : Rect::make(0, 0, 0, 0);
}

// Bit for bit, the sign of zero included.
bool isSame(const Rect& first, const Rect& second) {
    auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
    return same(first.origin.x, second.origin.x) && same(first.origin.y, second.origin.y) &&
           same(first.size.width, second.size.width) && same(first.size.height, second.size.height);
}

TEST(DrawnBounds, JoinTheFramesOfThePerceivableLayersTheFlattenedTreeLists) {
    const Rect wide = Rect::make(-5, -5, 100, 100);
    const struct {
        const char* description;
        std::function<Layers(QuarvelKit::DrawnBounds&)> layers;
        Rect expected;
    } cases[] = {
        {"no layers", [](auto&) { return Layers{}; }, Rect::make(0, 0, 0, 0)},
        {"an unpainted layer", [](auto&) { return Layers{layer(Rect::make(0, 0, 10, 10), Paint::unpainted)}; },
         Rect::make(0, 0, 0, 0)},
        {"painted layers",
         [](auto&) {
             return Layers{layer(Rect::make(20, 5, 10, 10), Paint::painted),
                           layer(Rect::make(0.5, 0, 10, 10), Paint::painted),
                           layer(Rect::make(-50, 0, 10, 10), Paint::unpainted)};
         },
         Rect::make(0, 0, 30, 15)},
        {"a painted group without interaction level is not listed",
         [&](auto&) { return Layers{group(wide, Paint::painted, std::nullopt)}; }, Rect::make(0, 0, 0, 0)},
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
        {"a frame of negative size, alone", [](auto&) { return Layers{layer(Rect::make(10.5, 0, -3.2, 1), Paint::painted)}; },
         Rect::make(7, 0, 4, 1)},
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
    EXPECT_EQ(below(bounds, {outer}), Rect::make(8, 0, 4, 2));
}

// A group is seen through what was found below it when it was made: its layers are not looked at again by the groups
// above it, but for the frames nearest an edge that lies within a rounding step of a whole number, which are followed
// down from the group as a walk follows them.
TEST(DrawnBounds, AGroupIsSeenThroughWhatWasFoundBelowIt) {
    const struct {
        const char* description;
        Rect innerFrame;
        Rect nearestFrame;
    } cases[] = {
        {"whole numbers", Rect::make(10, 20, 5, 5), Rect::make(0, 0, 2, 2)},
        {"tenths far from whole numbers", Rect::make(10.1, 20.3, 5, 5), Rect::make(0.2, 0.2, 2, 2)},
        {"tenths that add up to a whole number", Rect::make(5.6, 20, 5, 5), Rect::make(2.4, 0, 3.9, 2)},
    };
    for (const auto& testCase : cases) {
        QuarvelKit::DrawnBounds bounds;
        auto farther = layer(Rect::make(10, 1, 2.3, 0.5), Paint::painted);
        auto inner = madeGroup(bounds, testCase.innerFrame, Paint::unpainted, std::nullopt,
                               {layer(testCase.nearestFrame, Paint::painted), farther});
        auto outer = group({}, Paint::unpainted, std::nullopt, {inner});
        auto walked = walkedBelow(*outer);
        // Had the layer been looked at again, it would be found 500 points further on.
        farther->frame = farther->frame.offsetBy(500, 0);
        EXPECT_EQ(bounds.integralBelow(*outer), walked) << testCase.description;
    }
}

// Frames of one group at one place are found at one edge by any walk, and one of them stands for the others; a frame
// at that place in another group is added to other sums and followed on its own.
TEST(DrawnBounds, FramesAtOnePlaceInAnotherGroupAreFollowedOnTheirOwn) {
    QuarvelKit::DrawnBounds bounds;
    const double place = 5 - 0x1p-50;
    auto other = madeGroup(bounds, Rect::make(0x1p-49 + 0x1p-60, 0, 1, 1), Paint::unpainted, std::nullopt,
                           {layer(Rect::make(place, 0, 1, 1), Paint::painted)});
    auto made = group({}, Paint::unpainted, std::nullopt,
                      {other, layer(Rect::make(place, 0, 1, 1), Paint::painted),
                       layer(Rect::make(place, 0, 1, 1), Paint::painted)});
    EXPECT_EQ(bounds.integralBelow(*made), Rect::make(4, 0, 3, 1));
    EXPECT_EQ(walkedBelow(*made), Rect::make(4, 0, 3, 1));
}

// An edge keeps four unlike frames that end next to a whole number through sums that may round, and follows them down
// as the walk does; with more unlike frames there, only a walk through the group's layers tells the edge. Here each
// group at its own place holds a frame that a walk finds at 1, and the group's last own frame ends a step short of 1:
// kept, it takes the edge below 1; dropped, the frames kept would leave it at 1.
TEST(DrawnBounds, AnEdgeWithMoreThanFourUnlikeFramesNearAWholeNumberIsWalked) {
    const double groupPlaces[] = {0.1, 0.3, 0.7, 1.0 / 3, 0.2, 0.6, 0.9};
    const double shortOfOne = std::nextafter(1.0, 0.0);
    // A group at `place` holding a frame half a point wide and a point high, whose low edge a walk from the group
    // holding this one finds at `walkedLow`.
    auto groupAt = [](QuarvelKit::DrawnBounds& bounds, double place, double walkedLow) {
        return madeGroup(bounds, Rect::make(place, 0, 1, 1), Paint::unpainted, std::nullopt,
                         {layer(Rect::make(walkedLow - place, 0, 0.5, 1), Paint::painted)});
    };
    const struct {
        const char* description;
        std::size_t groups;
        // Own frames at the place a step short of 1, which any walk finds at one edge: one stands for them all.
        std::size_t framesShortOfOne;
        // A last group whose frame lies a point further out than the others, so that the edge starts afresh.
        bool fartherGroup;
        // The group holding the others is itself held by a group at the origin.
        bool heldByAnother;
        std::size_t walkedGroups;
    } cases[] = {
        {"four unlike frames", 3, 1, false, false, 0},
        {"five unlike frames", 4, 1, false, false, 1},
        {"four unlike frames, the last of them drawn three times at one place", 3, 3, false, false, 0},
        {"eight unlike frames", std::size(groupPlaces), 2, false, false, 1},
        {"five unlike frames, then a frame beyond them", 4, 1, true, false, 0},
        {"five unlike frames, seen from the group above", 4, 1, false, true, 2},
    };
    for (const auto& testCase : cases) {
        QuarvelKit::DrawnBounds bounds;
        Layers layers;
        for (std::size_t index = 0; index < testCase.groups; ++index) {
            ASSERT_EQ((1 - groupPlaces[index]) + groupPlaces[index], 1.0);
            layers.push_back(groupAt(bounds, groupPlaces[index], 1));
        }
        for (std::size_t index = 0; index < testCase.framesShortOfOne; ++index) {
            layers.push_back(layer(Rect::make(shortOfOne, 0, 0.5, 1), Paint::painted));
        }
        if (testCase.fartherGroup) {
            layers.push_back(groupAt(bounds, 0.1, 0));
        }
        if (testCase.heldByAnother) {
            layers = {madeGroup(bounds, Rect::make(0, 0, 1, 1), Paint::unpainted, std::nullopt, std::move(layers))};
        }
        auto made = group({}, Paint::unpainted, std::nullopt, std::move(layers));
        auto walked = walkedBelow(*made);
        ASSERT_EQ(walked, Rect::make(0, 0, 2, 1)) << testCase.description;
        EXPECT_TRUE(isSame(bounds.integralBelow(*made), walked)) << testCase.description;
        EXPECT_EQ(bounds.walkedGroups(), testCase.walkedGroups) << testCase.description;
    }
}

// Places far from the origin make sums round by more than the window of frames kept nearest an edge: a frame whose
// sum from the bottom up lies beyond the window may be the one that a walk finds at the edge. Here a frame three groups
// down adds up from the bottom to 1 + 2^-10, a window and more past the group's own frame at 1, and a walk finds it
// short of 1.
TEST(DrawnBounds, WhereSumsMayRoundByMoreThanTheWindowTheBoundsAreTheWalks) {
    const double places[] = {-0x1.b5983bb0c88p+42, -0x1.5aa9243a40396p+41, 0x1.046d1915bddecp+41};
    const double farPlace = 0x1.e0b6414309ed5p+42;
    QuarvelKit::DrawnBounds bounds;
    Layers layers{layer(Rect::make(farPlace, 0, 0.5, 1), Paint::painted)};
    for (auto place = std::rbegin(places); place != std::rend(places); ++place) {
        layers = {madeGroup(bounds, Rect::make(*place, 0, 1, 1), Paint::unpainted, std::nullopt, std::move(layers))};
    }
    ASSERT_LT(farPlace + (places[2] + (places[1] + places[0])), 1.0);
    ASSERT_GT(((farPlace + places[2]) + places[1]) + places[0], 1 + QuarvelKit::NearestFrames::window);
    layers.push_back(layer(Rect::make(1, 0, 0.5, 1), Paint::painted));
    auto made = group({}, Paint::unpainted, std::nullopt, std::move(layers));
    auto walked = walkedBelow(*made);
    ASSERT_EQ(walked, Rect::make(0, 0, 2, 1));
    EXPECT_TRUE(isSame(bounds.integralBelow(*made), walked));
}

// Nothing kept counts as nothing drawn only where nothing is drawn: a group that was never made as the converter makes
// one, or whose findings another group already took, is looked at through its layers.
TEST(DrawnBounds, AGroupForWhichNothingWasKeptIsLookedAtThroughItsLayers) {
    QuarvelKit::DrawnBounds bounds;
    auto unmade = group(Rect::make(10, 10, 1, 1), Paint::unpainted, std::nullopt,
                        {layer(Rect::make(0.5, 0, 2, 2), Paint::painted)});
    EXPECT_EQ(below(bounds, {unmade}), Rect::make(10, 10, 3, 2));

    auto made = madeGroup(bounds, Rect::make(20, 0, 1, 1), Paint::unpainted, std::nullopt,
                          {layer(Rect::make(0, 0, 4, 4), Paint::painted)});
    EXPECT_EQ(below(bounds, {made}), Rect::make(20, 0, 4, 4));
    EXPECT_EQ(below(bounds, {made}), Rect::make(20, 0, 4, 4)) << "asked about twice";
}

// Numbers that add up next to whole numbers, or that have many binary digits, beside whole numbers and halves.
class Places {
public:
    explicit Places(unsigned seed) : random_(seed) {}

    double place() {
        switch (pick(9)) {
        case 0:
            return static_cast<double>(pick(21)) - 10;
        case 1:
            return (static_cast<double>(pick(41)) - 20) / 10;
        case 2:
            return (static_cast<double>(pick(41)) - 20) * 0.1;
        case 3:
            return (static_cast<double>(pick(7)) - 3) * 0.3;
        case 4:
            return (static_cast<double>(pick(7)) - 3) * 1e-10;
        case 5:
            return static_cast<double>(pick(11)) - 5 + (pick(2) ? 1 : -1) * std::ldexp(1.0, -40 - pick(14));
        case 6:
            return static_cast<double>(pick(2001)) / 8 - 125;
        case 7:
            return std::ldexp(static_cast<double>(pick(1 << 20)), -pick(60));
        default:
            return std::uniform_real_distribution<double>(-100, 100)(random_);
        }
    }

    double length() {
        switch (pick(6)) {
        case 0:
            return -place();
        case 1:
            return 0;
        default:
            return std::abs(place());
        }
    }

    Rect frame() { return Rect::make(place(), place(), length(), length()); }

    // A place that groups of one chain repeat, whose sums come next to whole numbers every few groups.
    double repeatedPlace() {
        constexpr double repeated[] = {0.1, 0.3, 0.7, -0.1, 1.0 / 3, 0.2, 1e-10, 0.9999999999, 2.5};
        return repeated[pick(std::size(repeated))];
    }

    std::optional<InteractionLevel> level() {
        switch (pick(4)) {
        case 0:
            return InteractionLevel::bottom;
        case 1:
            return InteractionLevel::top;
        default:
            return std::nullopt;
        }
    }

    Paint paint() { return pick(5) == 0 ? Paint::unpainted : Paint::painted; }

    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random_); }

private:
    std::mt19937 random_;
};

// The groups compared with the plain walk from them as they were made, and how many of them it found otherwise.
struct WalkComparison {
    std::shared_ptr<ModelKit::Layer> compared(QuarvelKit::DrawnBounds& bounds, std::shared_ptr<ModelKit::Layer> made) {
        ++groups;
        if (!isSame(bounds.integralBelow(*made), walkedBelow(*made))) {
            ++differing;
        }
        return made;
    }

    std::size_t groups = 0;
    std::size_t differing = 0;
};

// A tree made from the bottom up, as the converter makes one: chains of groups deep enough for their places to add
// up next to whole numbers, with siblings, shared places and frames of every kind among them. Every group made is
// compared with the plain walk from it.
struct RandomTrees : WalkComparison {
    Places places;
    double repeatedPlace = 0;
};

std::shared_ptr<ModelKit::Layer> randomTree(RandomTrees& trees, QuarvelKit::DrawnBounds& bounds, int depth) {
    auto& places = trees.places;
    Layers layers;
    auto siblings = 1 + places.pick(depth > 0 ? 3 : 5);
    double sharedPlace = places.place();
    for (unsigned index = 0; index < siblings; ++index) {
        auto frame = places.frame();
        if (places.pick(3) == 0) {
            frame.origin.x = sharedPlace;
        }
        if (places.pick(3) == 0) {
            frame.origin.y = std::round(frame.origin.y);
        }
        if (depth > 0 && (index == 0 || places.pick(4) == 0)) {
            layers.push_back(randomTree(trees, bounds, depth - 1 - static_cast<int>(places.pick(2))));
        } else {
            layers.push_back(layer(frame, places.paint()));
        }
    }
    auto frame = places.frame();
    if (places.pick(3) != 0) {
        frame.origin = {trees.repeatedPlace, trees.repeatedPlace};
    }
    return trees.compared(bounds, group(frame, places.paint(), places.level(), std::move(layers)));
}

// Random trees from the seed, made until at least `groupCount` groups are, each compared with the plain walk.
RandomTrees randomTreesFrom(unsigned seed, std::size_t groupCount) {
    RandomTrees trees{{}, Places(seed)};
    while (trees.groups < groupCount) {
        QuarvelKit::DrawnBounds bounds;
        trees.repeatedPlace = trees.places.repeatedPlace();
        randomTree(trees, bounds, 2 + static_cast<int>(trees.places.pick(50)));
    }
    return trees;
}

TEST(DrawnBounds, EveryGroupOfRandomTreesHasTheBoundsThePlainWalkFinds) {
    auto trees = randomTreesFrom(20261216, 150000);
    EXPECT_EQ(trees.differing, 0u) << "of " << trees.groups << " groups";
}

class DrawnBoundsFromSeed : public testing::TestWithParam<unsigned> {};

TEST_P(DrawnBoundsFromSeed, EveryGroupOfRandomTreesHasTheBoundsThePlainWalkFinds) {
    auto trees = randomTreesFrom(GetParam(), 40000);
    EXPECT_EQ(trees.differing, 0u) << "of " << trees.groups << " groups from seed " << GetParam();
}

// The whole numbers that the frames of a crowded tree end next to along one axis, and the sign of the places of its
// groups, one for all of them so that every frame lies between the two.
struct CrowdedAxis {
    double low;
    double high;
    double sign;
};

// Trees in which many unlike frames, at every depth, end next to one whole number at each edge, a rounding step or two
// to either side or on it: more than an edge keeps. A frame's place is the whole number less the sum of the places
// above it, as a walk down from the tree's top group adds them; groups at places such as 0.1, 1/3 or 0.9999999999
// make those sums round, and the sums made from the bottom up round otherwise. Frames of different sizes and places,
// in groups at different places, are unlike. The top group is held by a few groups at whole-number places, which keep
// the edges next to whole numbers. Every group made is compared with the plain walk from it.
class CrowdedTrees : public WalkComparison {
public:
    explicit CrowdedTrees(unsigned seed) : places_(seed) {}

    void make() {
        QuarvelKit::DrawnBounds bounds;
        horizontal_ = crowdedAxis();
        vertical_ = crowdedAxis();
        auto made = crowdedGroup(bounds, Rect::make(groupPlace(horizontal_), groupPlace(vertical_), 0, 0), {0, 0},
                                 1 + static_cast<int>(places_.pick(4)));
        for (auto holders = places_.pick(3); holders > 0; --holders) {
            constexpr double wholePlaces[] = {-2, 1, 3};
            double place = wholePlaces[places_.pick(std::size(wholePlaces))];
            made = compared(bounds, group(Rect::make(place, -place, 0, 0), Paint::unpainted, std::nullopt, {made}));
        }
    }

private:
    struct Span {
        double place;
        double length;
    };

    CrowdedAxis crowdedAxis() {
        if (places_.pick(2) == 0) {
            return {-static_cast<double>(places_.pick(2)), 6 + static_cast<double>(places_.pick(3)), 1};
        }
        return {-6 - static_cast<double>(places_.pick(3)), static_cast<double>(places_.pick(2)), -1};
    }

    double groupPlace(const CrowdedAxis& axis) {
        constexpr double magnitudes[] = {0.1, 0.3, 0.7, 1.0 / 3, 0.2, 1e-10, 0.9999999999};
        return axis.sign * magnitudes[places_.pick(std::size(magnitudes))];
    }

    // The whole number, a step or two of the last places of numbers near 1 to either side of it, or a little inside it
    // but within the frames an edge keeps.
    double nextTo(double whole, double inside) {
        switch (places_.pick(8)) {
        case 0:
            return whole - 0x1p-52;
        case 1:
            return whole - 0x1p-51;
        case 2:
            return whole + 0x1p-52;
        case 3:
            return whole + 0x1p-51;
        case 4:
            return whole + inside * 1e-6;
        default:
            return whole;
        }
    }

    // A frame below the group whose layers lie at `origin`, as a walk down from the top group moves them: its low or
    // its high edge next to the whole number there.
    Span leafSpan(const CrowdedAxis& axis, double origin) {
        constexpr double lengths[] = {0.5, 1.25, 2.0 / 3, 3, 0.1};
        double length = lengths[places_.pick(std::size(lengths))];
        switch (places_.pick(6)) {
        case 0:
        case 1:
            return {nextTo(axis.low, 1) - origin, length};
        case 2:
            return {nextTo(axis.low, 1) - origin + length, -length};
        case 3:
            return {nextTo(axis.high, -1) - origin, -length};
        default: {
            double place = axis.low + length - origin;
            return {place, nextTo(axis.high, -1) - origin - place};
        }
        }
    }

    // A group's own frame at its place, whose layers lie at the place added to `origin`: a point, or reaching from
    // the place to the whole number at either edge.
    Span groupSpan(const CrowdedAxis& axis, double place, double origin) {
        switch (places_.pick(3)) {
        case 0:
            return {place, nextTo(axis.low, 1) - origin - place};
        case 1:
            return {place, nextTo(axis.high, -1) - origin - place};
        default:
            return {place, 0};
        }
    }

    // A group whose layers a walk down from the top group finds at `origin`, made from the bottom up.
    std::shared_ptr<ModelKit::Layer> crowdedGroup(QuarvelKit::DrawnBounds& bounds, Rect frame, platform::Point origin,
                                                  int depth) {
        Layers layers;
        for (auto count = 2 + places_.pick(3); count > 0; --count) {
            if (depth > 0 && places_.pick(2) == 0) {
                auto x = groupSpan(horizontal_, groupPlace(horizontal_), origin.x);
                auto y = groupSpan(vertical_, groupPlace(vertical_), origin.y);
                // As the walk moves a group's layers: by the group's place added to the places above it.
                platform::Point below{x.place + origin.x, y.place + origin.y};
                layers.push_back(
                    crowdedGroup(bounds, Rect::make(x.place, y.place, x.length, y.length), below, depth - 1));
            } else {
                auto x = leafSpan(horizontal_, origin.x);
                auto y = leafSpan(vertical_, origin.y);
                layers.push_back(layer(Rect::make(x.place, y.place, x.length, y.length), places_.paint()));
            }
        }
        return compared(bounds, group(frame, places_.paint(), places_.level(), std::move(layers)));
    }

    Places places_;
    CrowdedAxis horizontal_{};
    CrowdedAxis vertical_{};
};

TEST_P(DrawnBoundsFromSeed, EveryGroupOfTreesCrowdingTheirEdgesHasTheBoundsThePlainWalkFinds) {
    CrowdedTrees trees(GetParam());
    while (trees.groups < 100000) {
        trees.make();
    }
    EXPECT_EQ(trees.differing, 0u) << "of " << trees.groups << " groups from seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawnBoundsFromSeed, testing::Values(1u, 97531u, 3141592653u));

// Deep chains of groups whose places add up next to whole numbers every few groups, or whose rows of layers reach
// edges that are no short binary fractions, are told without walking their layers again: no group walks the layers
// below it.
TEST(DrawnBounds, DeepChainsAreToldWithoutWalkingTheirLayers) {
    const struct {
        const char* description;
        double groupPlace;
        double width;
    } cases[] = {
        {"whole numbers", 0, 8},
        {"rectangles 10.3 wide", 0, 10.3},
        {"groups at 0.1", 0.1, 8},
        {"groups at 0.3", 0.3, 8},
        {"groups at 1e-10", 1e-10, 8},
        {"groups at 0.1, rectangles 10.3 wide", 0.1, 10.3},
        {"groups at a third", 1.0 / 3, 8},
        {"groups just short of 1", 0.9999999999, 8},
        {"groups at -0.7, rectangles 0.3 wide", -0.7, 0.3},
        {"groups at 0.05, rectangles 7.95 wide", 0.05, 7.95},
    };
    for (const auto& testCase : cases) {
        QuarvelKit::DrawnBounds bounds;
        // Rows of rectangles side by side, each row a group of its own.
        Layers layers;
        for (int row = 0; row < 10; ++row) {
            Layers rectangles;
            for (int column = 0; column < 30; ++column) {
                rectangles.push_back(layer(Rect::make(column * testCase.width, 0, testCase.width, 8), Paint::painted));
            }
            layers.push_back(madeGroup(bounds, Rect::make(testCase.groupPlace, row * 10 + testCase.groupPlace, 300, 8),
                                       Paint::unpainted, std::nullopt, std::move(rectangles)));
        }
        for (int level = 0; level < 450; ++level) {
            auto made = group(Rect::make(testCase.groupPlace, testCase.groupPlace, 300, 100), Paint::unpainted,
                              std::nullopt, std::move(layers));
            auto found = bounds.integralBelow(*made);
            ASSERT_TRUE(isSame(found, walkedBelow(*made))) << testCase.description << " at level " << level;
            layers = {made};
        }
        EXPECT_EQ(bounds.walkedGroups(), 0u) << testCase.description;
    }
}

} // namespace
