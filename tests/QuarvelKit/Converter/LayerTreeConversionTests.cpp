/*
 * Converts small documents and checks the design layers that come out: placement and clipping,
 * links, render frames, interaction levels, bitmap exports, symbol instances, and the names and
 * fonts on nodes. Most tests wrap their layers in the artboard A through artboardHolding, convert
 * that screen and compare a compact outline, JSON or single fields. Tests on instances share one
 * document, documentWithInstances, and InstanceConversion drives the tree conversion directly
 * where a test needs the layers of the source beside the result. Numbers in the expectations are
 * relative to the parent layer, except those of links, which are relative to the screen.
 */
#include "QuarvelKit/Support/ConversionFixtures.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "QuarvelKit/Converter/LayerTreeConversion.hpp"
#include "QuarvelKit/Converter/NameIndex.hpp"
#include "QuarvelKit/Converter/OutputBudget.hpp"
#include "QuarvelKit/Converter/VirtualComponents.hpp"
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"
#include "QuarvelKit/Models/Source.hpp"
#include "QuarvelKit/Support/AllocatedBytes.hpp"
#include "QuarvelKit/Support/FixedFontProvider.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace {

using namespace QuarvelKitTests;

// Content is clipped to these 200 by 100 points, so the cases below go past x 200 when they want a
// layer cut or left out.
constexpr Frame artboardFrame{0, 0, 200, 100};
// Gives a layer something to draw. Render frames count painted layers, so a rectangle without this
// member has no effect on them.
const std::string solidFill =
    R"(, "style": {"_class": "style", "fills": [{"_class": "fill", "isEnabled": true, "fillType": 0,
        "color": {"_class": "color", "red": 1, "green": 0, "blue": 0, "alpha": 1},
        "contextSettings": {"opacity": 1, "blendMode": 0}}], "contextSettings": {"opacity": 1, "blendMode": 0}})";

std::string join(std::initializer_list<std::string> layers) {
    std::string joined;
    for (const auto& layer : layers) {
        joined += (joined.empty() ? "" : ",") + layer;
    }
    return joined;
}

// The artboard A holding the layers, next to an artboard H named Home that links can lead to.
ConversionFixture artboardHolding(const std::string& layers) {
    return ConversionFixture({page("P", join({artboard("A", artboardFrame, layers),
                                              artboard("H", {1000, 0, 10, 10}, "", R"(, "name": "Home")")}))});
}

// The outline reads name@x,y,widthxheight with sublayers in braces, each place relative to its
// parent. It holds just what lies inside A; the test adds the artboard around it. Siblings appear
// in the order of the result, which runs left to right and not in document order.
struct TreeCase {
    const char* description;
    std::string layers;
    std::string outline;
};

class LayerTreeGeometryTests : public testing::TestWithParam<TreeCase> {};

TEST_P(LayerTreeGeometryTests, PlacesAndClipsTheLayers) {
    auto result = artboardHolding(GetParam().layers).convert({"A"});
    EXPECT_EQ(outline(result), "A@0,0,200x100{" + GetParam().outline + "}") << GetParam().description;
}

const std::string masking = R"(, "hasClippingMask": true)";

// Numbers follow from intersecting frames. A mask of 50 by 50 at the origin cuts S1 at (20, 20)
// with size 60 to 30 by 30, and S2 at x 40 to a width of 10. A horizontal flip in a parent 100
// wide moves R from 10 to 100 - 10 - 20 = 70. A vertical flip goes on downwards: H moves to 50 -
// 10 - 20 = 20, and R inside it to 20 - 0 - 5 = 15. A group cut by 50 at its left edge shifts R
// from 60 to 10, so R stays put on the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerTreeGeometryTests,
    testing::Values(
        TreeCase{"siblings read left to right, ties in document order",
                 join({rectangle("R1", {30, 0, 10, 10}), rectangle("R2", {10, 0, 10, 10}),
                       rectangle("R3", {10, 5, 10, 10})}),
                 "R2@10,0,10x10 R3@10,5,10x10 R1@30,0,10x10"},
        TreeCase{"a mask clips the siblings after it",
                 join({rectangle("M", {0, 0, 50, 50}, masking), rectangle("S1", {20, 20, 60, 60}),
                       rectangle("S2", {40, 0, 20, 20})}),
                 "M@0,0,50x50 S1@20,20,30x30 S2@40,0,10x20"},
        TreeCase{"a sibling that breaks the mask is clipped only by what its parent inherits",
                 join({rectangle("M", {0, 0, 50, 50}, masking), rectangle("S1", {20, 20, 60, 60}),
                       rectangle("S2", {40, 0, 20, 20}, R"(, "shouldBreakMaskChain": true)")}),
                 "M@0,0,50x50 S1@20,20,30x30 S2@40,0,20x20"},
        TreeCase{"a mask clips the siblings stacked above it, not those beside it that lie below it",
                 join({rectangle("B", {40, 0, 60, 20}), rectangle("M", {20, 0, 50, 50}, masking),
                       rectangle("T", {10, 20, 60, 60})}),
                 "T@20,20,50x30 M@20,0,50x50 B@40,0,60x20"},
        TreeCase{"a group stacked above a mask hands the mask down, wherever it lies",
                 join({rectangle("M", {20, 0, 50, 50}, masking),
                       group("G", {0, 0, 100, 100}, rectangle("R", {0, 0, 100, 100}))}),
                 "G@20,0,50x50{R@0,0,50x50} M@20,0,50x50"},
        TreeCase{"a layer that nothing cuts keeps its exact size", rectangle("R", {12.3, 10.1, 20, 12.5}),
                 "R@12.3,10.1,20x12.5"},
        TreeCase{"a layer under a mask that does not cut it keeps its exact size",
                 join({rectangle("M", {0, 0, 100, 100}, masking), rectangle("R", {12.3, 10.1, 20, 12.5})}),
                 "M@0,0,100x100 R@12.3,10.1,20x12.5"},
        TreeCase{"a layer cut at one side keeps its exact height", rectangle("R", {190.5, 10.1, 20, 12.5}),
                 "R@190.5,10.1,9.5x12.5"},
        TreeCase{"a hidden mask still clips",
                 join({rectangle("M", {0, 0, 50, 50}, R"(, "hasClippingMask": true, "isVisible": false)"),
                       rectangle("S1", {20, 20, 60, 60})}),
                 "S1@20,20,30x30"},
        TreeCase{"a mask that is clipped away clips nothing",
                 join({rectangle("M", {-100, 0, 50, 50}, masking), rectangle("S1", {20, 20, 60, 60})}),
                 "S1@20,20,60x60"},
        TreeCase{"a layer outside its parent is left out", rectangle("R", {300, 0, 10, 10}), ""},
        TreeCase{"a line of zero width stays", rectangle("R", {10, 10, 0, 5}), "R@10,10,0x5"},
        TreeCase{"hidden layers are left out",
                 join({rectangle("R", {10, 10, 5, 5}, R"(, "isVisible": false)"), rectangle("S", {20, 10, 5, 5})}),
                 "S@20,10,5x5"},
        TreeCase{
            "ephemeral plugin layers are left out with their sublayers",
            join({group("E", {0, 0, 50, 50}, rectangle("E1", {0, 0, 5, 5}), tindrelMember(R"({"isEphemeral": true})")),
                  group("K", {60, 0, 50, 50}, rectangle("K1", {0, 0, 5, 5}),
                        tindrelMember(R"({"isEphemeral": false})"))}),
            "K@60,0,50x50{K1@0,0,5x5}"},
        TreeCase{"a flipped parent mirrors its sublayers",
                 group("G", {0, 0, 100, 50}, rectangle("R", {10, 0, 20, 10}), R"(, "isFlippedHorizontal": true)"),
                 "G@0,0,100x50{R@70,0,20x10}"},
        TreeCase{"a vertically flipped grandparent mirrors every level below it",
                 group("G", {0, 0, 100, 50}, group("H", {0, 10, 100, 20}, rectangle("R", {0, 0, 10, 5})),
                       R"(, "isFlippedVertical": true)"),
                 "G@0,0,100x50{H@0,20,100x20{R@0,15,10x5}}"},
        TreeCase{"a clipping group clips its sublayers",
                 group("G", {50, 0, 100, 50}, rectangle("R", {-20, 0, 40, 10}), R"(, "clippingBehavior": 1)"),
                 "G@50,0,100x50{R@0,0,20x10}"},
        TreeCase{
            "a group cut at its left edge keeps its sublayers where they were",
            group("G", {-50, 0, 100, 50}, join({rectangle("R", {60, 0, 10, 10}), rectangle("S", {10, 0, 10, 10})})),
            "G@0,0,50x50{R@10,0,10x10}"},
        TreeCase{"siblings that share an identifier each keep their own content",
                 join({rectangle("R", {30, 0, 10, 10}, R"(, "name": "Second")"),
                       rectangle("R", {10, 0, 10, 10}, R"(, "name": "First")")}),
                 "First@10,0,10x10 Second@30,0,10x10"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return "case" + std::to_string(info.index); });

// `links` is the whole expected JSON array, so the order of links counts as well as their
// contents. An empty array stands for no link at all.
struct LinkCase {
    const char* description;
    std::string layers;
    std::string links;
};

class LayerTreeLinkTests : public testing::TestWithParam<LinkCase> {};

// Only A is converted, yet links can lead to H: the destination's name is looked up in the
// document, not among the converted screens.
TEST_P(LayerTreeLinkTests, LinksLeadToScreens) {
    auto result = artboardHolding(GetParam().layers).convert({"A"});
    EXPECT_EQ(linksJson(result), GetParam().links) << GetParam().description;
}

// Link rectangles add up the places on the way down: R at (5, 5) in G at (20, 30) gives (25, 35).
// R's link comes before that of G, which holds it. The hotspot's link has no layerSourceId, since
// the hotspot leaves no layer to refer to. The test names are built from the index because
// GoogleTest accepts no spaces or punctuation in them, so the description is printed on failure
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerTreeLinkTests,
    testing::Values(
        LinkCase{"a hotspot leads to a named artboard without a layer of its own",
                 sketchLayer("MSImmutableHotspotLayer", "S", {5, 6, 10, 10}, flowMember("H")),
                 R"([{"rect":{"x":5,"y":6,"width":10,"height":10},"destination":{"type":"screen","name":"Home",)"
                 R"("sourceId":"H"}}])"},
        LinkCase{"back leads to the previous screen", rectangle("R", {5, 6, 10, 10}, flowMember("back")),
                 R"([{"layerSourceId":"R","rect":{"x":5,"y":6,"width":10,"height":10},)"
                 R"("destination":{"type":"previous"}}])"},
        LinkCase{"an artboard named nowhere gives no link", rectangle("R", {5, 6, 10, 10}, flowMember("NOWHERE")),
                 "[]"},
        LinkCase{"a layer clipped away gives no link", rectangle("R", {500, 6, 10, 10}, flowMember("back")), "[]"},
        LinkCase{"links lie in the space of the screen, sublayers' links first",
                 group("G", {20, 30, 100, 50}, rectangle("R", {5, 5, 10, 10}, flowMember("H")), flowMember("back")),
                 R"([{"layerSourceId":"R","rect":{"x":25,"y":35,"width":10,"height":10},)"
                 R"("destination":{"type":"screen","name":"Home","sourceId":"H"}},)"
                 R"({"layerSourceId":"G","rect":{"x":20,"y":30,"width":100,"height":50},)"
                 R"("destination":{"type":"previous"}}])"}),
    [](const testing::TestParamInfo<LinkCase>& info) { return "case" + std::to_string(info.index); });

// Goes from the first screen's latest snapshot to its top layer, the artboard, and on to the first
// layer in it. Nothing is checked on the way, so the result must hold a screen whose artboard has
// at least one sublayer. The reference leads into the result, so callers keep that in a variable
// while they use it.
const ModelKit::Layer& firstSublayer(const QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents& result) {
    const auto& top = result.versionCollections.front()->latestVersion()->snapshot()->layers()->front();
    return *top->kind()->asGroup()->layers.front();
}

// R reaches 10 points past the right edge of G, so the render frame grows from 50 to 60 wide and
// keeps G's origin and height. It is empty when the content stays inside, as with 40 by 40, and
// when the content that reaches out paints nothing.
TEST(LayerTreeConversion, GroupsCoverWhatTheirPerceivableSublayersDrawBeyondThem) {
    auto beyond =
        artboardHolding(group("G", {10, 10, 50, 50}, rectangle("R", {0, 0, 60, 50}, solidFill))).convert({"A"});
    ASSERT_TRUE(firstSublayer(beyond).renderFrame);
    EXPECT_EQ(*firstSublayer(beyond).renderFrame, platform::Rect::make(10, 10, 60, 50));

    auto inside =
        artboardHolding(group("G", {10, 10, 50, 50}, rectangle("R", {0, 0, 40, 40}, solidFill))).convert({"A"});
    EXPECT_FALSE(firstSublayer(inside).renderFrame);

    auto unpainted = artboardHolding(group("G", {10, 10, 50, 50}, rectangle("R", {0, 0, 60, 50}))).convert({"A"});
    EXPECT_FALSE(firstSublayer(unpainted).renderFrame);
}

// In H, R spans x 10 to 60 and y 10 to 20, so H of 20 by 20 grows to 60 by 20. Seen from G, R ends
// at 5 + 10 + 50 = 65, which widens G to 65; its height of 50 already covers R. The inner group's
// growth has to reach the outer one, although H's own frame lies inside G.
TEST(LayerTreeConversion, RenderFramesReachThroughNestedGroups) {
    auto result = artboardHolding(group("G", {10, 10, 50, 50},
                                        group("H", {5, 5, 20, 20}, rectangle("R", {10, 10, 50, 10}, solidFill))))
                      .convert({"A"});
    const auto& outer = firstSublayer(result);
    const auto& inner = *outer.kind()->asGroup()->layers.front();
    ASSERT_TRUE(inner.renderFrame);
    EXPECT_EQ(*inner.renderFrame, platform::Rect::make(5, 5, 60, 20));
    ASSERT_TRUE(outer.renderFrame);
    EXPECT_EQ(*outer.renderFrame, platform::Rect::make(10, 10, 65, 50));
}

// A frame among the descendants draws its own fill and counts with its own frame; a plain group's fill is not drawn.
TEST(LayerTreeConversion, RenderFramesCountPaintedFramesButNotPaintedPlainGroups) {
    const std::string frameBehavior = R"(, "groupBehavior": 1)";
    // F spans x -5 to 15 inside G. As a painted frame it pulls G's left edge from 10 to 5 and
    // makes it 55 wide. As a plain group its fill does not count, and R, at -5 + 5 = 0 in G, lies
    // inside, so no render frame is needed.
    const struct {
        const char* description;
        std::string inner;
        std::optional<platform::Rect> expected;
    } cases[] = {
        {"a painted frame reaching out",
         group("F", {-5, 0, 20, 20}, rectangle("R", {0, 0, 10, 10}, solidFill), frameBehavior + solidFill),
         platform::Rect::make(5, 10, 55, 50)},
        {"a painted plain group reaching out",
         group("F", {-5, 0, 20, 20}, rectangle("R", {5, 0, 10, 10}, solidFill), solidFill), std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto result = artboardHolding(group("G", {10, 10, 50, 50}, testCase.inner)).convert({"A"});
        const auto& renderFrame = firstSublayer(result).renderFrame;
        EXPECT_EQ(renderFrame, testCase.expected) << testCase.description;
    }
}

// The bounds of what a group's descendants draw are taken in whole numbers from the group's own origin.
TEST(LayerTreeConversion, RenderFramesTakeWholeNumbersFromTheGroupsOrigin) {
    // Bounds are widened outwards: the lower ones round down and the upper ones up. The glow spans
    // x -8.5 to 58.5, which becomes -9 to 59, so the card starts at 120 - 9 = 111 and is 68 wide;
    // in y, -9 to 39 gives 31 and a height of 48. In the second case -0.3 becomes -1, and the
    // group's fraction stays: 10.5 - 1 = 9.5.
    const struct {
        const char* description;
        std::string group;
        platform::Rect expected;
    } cases[] = {
        {"a glow around a card",
         group("Card", {120, 40, 50, 30},
               join({rectangle("Background", {0, 0, 50, 30}, solidFill),
                     rectangle("Glow", {-8.5, -8.5, 67, 47}, solidFill)})),
         platform::Rect::make(111, 31, 68, 48)},
        {"a group at a fractional place", group("G", {10.5, 10, 50, 50}, rectangle("R", {-0.3, 0, 10, 10}, solidFill)),
         platform::Rect::make(9.5, 10, 51, 50)},
    };
    for (const auto& testCase : cases) {
        auto result = artboardHolding(testCase.group).convert({"A"});
        ASSERT_TRUE(firstSublayer(result).renderFrame) << testCase.description;
        EXPECT_EQ(*firstSublayer(result).renderFrame, testCase.expected) << testCase.description;
    }
}

// Whether a group's content lies inside its frame is told by their edges, and each edge of a render frame is an edge of
// the frame or the group's origin plus a whole-number bound: so the sizes come out exact wherever the group lies,
// where a difference of absolute places would be a rounding step off.
TEST(LayerTreeConversion, RenderFramesAreExactWhereverTheGroupLies) {
    // Places such as 22.7 or 318.291 have no exact binary form, so adding a size to them and
    // subtracting the place again can miss the size by a last bit. The first three cases would
    // then get a render frame they do not need, and the others a size slightly off 24, 20 or 248.
    const struct {
        const char* description;
        std::string group;
        std::optional<platform::Rect> expected;
    } cases[] = {
        {"content as high as the frame", group("G", {10, 22.7, 50, 17}, rectangle("R", {0, 0, 50, 17}, solidFill)),
         std::nullopt},
        {"content as wide as the frame",
         group("G", {318.291, 10, 233, 50}, rectangle("R", {0, 0, 233, 50}, solidFill)), std::nullopt},
        {"content a rounding step inside the frame",
         group("G", {10, 584.849, 50, 631.0000000000002}, rectangle("R", {0, 0, 50, 631}, solidFill)), std::nullopt},
        {"content higher than the frame",
         group("G", {10, 12.38333333333333, 50, 20}, rectangle("R", {0, 0, 50, 24}, solidFill)),
         platform::Rect::make(10, 12.38333333333333, 50, 24)},
        {"content wider than the frame",
         group("G", {255.424, 10, 10, 50}, rectangle("R", {0, 0, 20, 50}, solidFill)),
         platform::Rect::make(255.424, 10, 20, 50)},
        {"content reaching left of the frame",
         group("G", {16.54420434239094, 10, 240, 50}, rectangle("R", {-8, 0, 248, 50}, solidFill)),
         platform::Rect::make(16.54420434239094 - 8, 10, 248, 50)},
    };
    for (const auto& testCase : cases) {
        // An artboard of 2000 by 2000 keeps its edges away from the content; clipping would change
        // the numbers under test.
        auto result = ConversionFixture({page("P", artboard("A", {0, 0, 2000, 2000}, testCase.group))}).convert({"A"});
        const auto& renderFrame = firstSublayer(result).renderFrame;
        EXPECT_EQ(renderFrame.has_value(), testCase.expected.has_value()) << testCase.description;
        // Origin and size are compared apart, so a failure shows which of the two is off.
        if (renderFrame && testCase.expected) {
            EXPECT_EQ(renderFrame->origin, testCase.expected->origin) << testCase.description;
            EXPECT_EQ(renderFrame->size, testCase.expected->size) << testCase.description;
        }
    }
}

// Content that the artboard clips at its edge ends there to the last bit as a walk down from the artboard adds up the
// places of the groups between them: the artboard gets no render frame, where adding them up from the content upwards
// would end a rounding step beyond the edge.
TEST(LayerTreeConversion, ContentClippedAtTheArtboardsEdgeEndsThereToTheLastBit) {
    // R starts at 87.63 + 53.6 + 119.187 = 260.417 on the artboard and would end near 660, so the
    // artboard's edge at 375 cuts it. The sum depends on the order of the additions in its last
    // bits, which is what makes these numbers a useful case.
    auto clipped = rectangle("R", {119.187, 0, 400, 10}, solidFill);
    auto result =
        ConversionFixture(
            {page("P", artboard("A", {0, 0, 375, 812},
                                group("G", {87.63, 10, 10, 10}, group("H", {53.6, 0, 10, 10}, clipped))))})
            .convert({"A"});
    // The top layer is the artboard itself, not the group that firstSublayer would return.
    const auto& top = result.versionCollections.front()->latestVersion()->snapshot()->layers()->front();
    EXPECT_FALSE(top->renderFrame);
}

namespace {
// Groups nested `depth` deep around the layers, the outermost at (100, 100) on a large artboard and each other one
// point right of and below the group holding it.
ConversionFixture nestedGroupsAround(const std::string& layers, std::size_t depth) {
    // Wraps from the inside out, so the loop counts down and G1 ends up outermost. The level is
    // unsigned: the loop has to stop at 1, as a test for 0 or more would never fail. A depth of 0
    // would leave the layers directly on the artboard.
    std::string nested = layers;
    for (auto level = depth; level >= 1; --level) {
        nested = group("G" + std::to_string(level), level == 1 ? Frame{100, 100, 10, 10} : Frame{1, 1, 10, 10}, nested);
    }
    return ConversionFixture({page("P", artboard("A", {0, 0, 2000, 2000}, nested))});
}
} // namespace

// Every group's render frame holds what its perceivable descendants draw, measured from its own origin, however many
// groups lie between them: neither a hidden layer nor an unpainted one counts, and a layer that a mask clips counts
// with the part that shows.
TEST(LayerTreeConversion, RenderFramesOfNestedGroupsHoldWhatTheirDescendantsDrawAtAnyDepth) {
    // R spans x -4 to 26 and y 0 to 5. M is the mask, 20 by 20, and cuts S to x 0 to 20 and y 10
    // to 20. Together that is x -4 to 26 and y 0 to 20, the source of the 4, 26 and 20 in the
    // expectation below. H and U reach much further and would change the result at once if they
    // counted.
    const std::string content =
        join({rectangle("R", {-4, 0, 30, 5}, solidFill),
              rectangle("H", {-100, -100, 300, 300}, solidFill + R"(, "isVisible": false)"),
              rectangle("U", {-50, 0, 10, 10}), rectangle("M", {0, 0, 20, 20}, solidFill + masking),
              rectangle("S", {0, 10, 40, 40}, solidFill)});
    // The depths cover a single group, a few groups, and enough of them that the content lies
    // wholly to the right of the outer origins.
    for (std::size_t depth : {1, 3, 60}) {
        auto result = nestedGroupsAround(content, depth).convert({"A"});
        const ModelKit::Layer* node = &firstSublayer(result);
        for (std::size_t level = 1; level <= depth; ++level) {
            // The content lies one point right of and below the group's origin for each group between them.
            auto between = static_cast<double>(depth - level);
            // The content's left edge lies at between - 4, but the render frame also holds the
            // group's own frame, so it never starts right of 0. For the innermost group, between
            // is 0: left is -4 and the width 0 + 26 + 4 = 30. With 59 groups between, left is 0
            // and the width 59 + 26 = 85.
            double left = std::min(0.0, between - 4);
            platform::Point origin = level == 1 ? platform::Point{100, 100} : platform::Point{1, 1};
            EXPECT_EQ(node->renderFrame,
                      platform::Rect::make(origin.x + left, origin.y, between + 26 - left, between + 20))
                << "group " << level << " of " << depth;
            // Each group holds a single layer until the innermost, so the first sublayer is the
            // next group. After the last level this points at one of the content layers, which is
            // no longer looked at.
            node = node->kind()->asGroup()->layers.front().get();
        }
    }
}

// Each group looks at its own layers for what its descendants draw, not at every layer below it: converting layers
// below many groups takes about as much per layer as converting them below one, counted in the bytes allocated,
// which a walk below every group pays for in the frames it gathers.
TEST(LayerTreeConversion, LayersBelowDeeplyNestedGroupsCostAboutAsMuchAsBelowOne) {
    // The rectangles form a grid of 50 columns and 40 rows, 10 points apart, so it ends at (498,
    // 398). Even below 200 groups, which shift it to begin at 299, it stays well within the
    // artboard, and clipping does not change the amount of work.
    constexpr std::size_t rectangles = 2000;
    std::string layers;
    for (std::size_t index = 0; index < rectangles; ++index) {
        layers += (index ? "," : "") +
                  rectangle("R" + std::to_string(index), {index % 50 * 10.0, index / 50 * 10.0, 8, 8}, solidFill);
    }
    // The fixture and the converter are made before the first reading, so the bytes of writing and
    // opening the document stay out of the count. Dividing by rectangles and groups together, 2200
    // at depth 200, keeps the extra groups from looking like a higher cost.
    auto bytesPerLayer = [&](std::size_t depth) {
        auto fixture = nestedGroupsAround(layers, depth);
        auto converter = fixture.converter();
        auto before = allocatedBytes();
        auto result = converter->versionCollectionsAndVirtualComponents({"A"}, std::nullopt, std::nullopt);
        return static_cast<double>(allocatedBytes() - before) / static_cast<double>(rectangles + depth);
    };
    // The ratio leaves room for what a group itself costs. Gathering the frames of 2000 rectangles
    // again in each of 200 groups would add some 400,000 frames and go far beyond it.
    EXPECT_LE(bytesPerLayer(200), 1.5 * bytesPerLayer(1));
}

// R and S give both sizings and get both values, in opposite ways: R grows and inherits its
// alignment, S stretches and does not grow. T gives just the horizontal one and gets neither, so a
// missing sizing is not treated as a default. The rectangles lie from left to right, which keeps
// them in document order in the result.
TEST(LayerTreeConversion, ChildrenOfFlexLayoutsGrowAndStretch) {
    const std::string flex = R"(, "groupLayout": {"_class": "MSImmutableFlexGroupLayout", "flexDirection": 1,
        "justifyContent": 0, "alignItems": 0, "allGuttersGap": 4})";
    auto result =
        artboardHolding(group("G", {0, 0, 100, 100},
                              join({rectangle("R", {0, 0, 10, 10}, R"(, "horizontalSizing": 0, "verticalSizing": 2)"),
                                    rectangle("S", {20, 0, 10, 10}, R"(, "horizontalSizing": 2, "verticalSizing": 1)"),
                                    rectangle("T", {40, 0, 10, 10}, R"(, "horizontalSizing": 2)")}),
                              flex))
            .convert({"A"});
    const auto& sublayers = firstSublayer(result).kind()->asGroup()->layers;
    ASSERT_EQ(sublayers.size(), 3u);
    EXPECT_EQ(sublayers[0]->layoutGrow, 1);
    EXPECT_EQ(sublayers[0]->layoutAlignment, ModelKit::Layout::Alignment::inherit);
    EXPECT_EQ(sublayers[1]->layoutGrow, 0);
    EXPECT_EQ(sublayers[1]->layoutAlignment, ModelKit::Layout::Alignment::stretch);
    EXPECT_FALSE(sublayers[2]->layoutGrow);
    EXPECT_FALSE(sublayers[2]->layoutAlignment);
}

} // namespace

namespace {

using InteractionLevel = ModelKit::Layer::InteractionLevel;

// Gives a bare member without braces around it, so that a plugin record can be joined to it with a
// comma inside one userInfo object. The frame is the one that the instance had as a symbol
// instance; its size is compared with the group's to tell whether it was resized. Doubled braces
// are fmt's way of writing single ones.
std::string detachRecord(std::string_view symbolIdentifier, std::string_view instanceIdentifier, Frame instanceFrame) {
    return fmt::format(R"("com.sketch.detach": {{
        "symbolMaster": {{"do_objectID": "X", "symbolID": "{}"}},
        "symbolInstance": {{"do_objectID": "{}", "frame": {{"_class": "rect", "x": {}, "y": {}, "width": {},
        "height": {}}}}}}})",
                       symbolIdentifier, instanceIdentifier, instanceFrame.x, instanceFrame.y, instanceFrame.width,
                       instanceFrame.height);
}

const std::string white = R"({"_class": "color", "red": 1, "green": 1, "blue": 1, "alpha": 1})";
const std::string withBackground = R"(, "includeBackgroundColorInExport": true, "backgroundColor": )" + white;
const std::string png = R"(, "exportOptions": {"exportFormats": [{"scale": 1, "fileFormat": "png"}]})";

// An empty interactionLevel means that the group sets no level at all, which differs from setting
// the bottom one.
struct ContainerCase {
    const char* description;
    std::string container;
    std::optional<InteractionLevel> interactionLevel;
    std::size_t sublayerCount;
};

class ContainerInteractionTests : public testing::TestWithParam<ContainerCase> {};

// The container is the first sublayer of A and has to come out as a group, even where its
// sublayers are dropped, since the level is stored on the group.
TEST_P(ContainerInteractionTests, PlacesContainersAboveOrBelowTheirSublayers) {
    auto result = artboardHolding(GetParam().container).convert({"A"});
    const auto* group = firstSublayer(result).kind()->asGroup();
    ASSERT_TRUE(group) << GetParam().description;
    EXPECT_EQ(group->interactionLevel, GetParam().interactionLevel) << GetParam().description;
    EXPECT_EQ(group->layers.size(), GetParam().sublayerCount) << GetParam().description;
}

const std::string square = rectangle("R", {0, 0, 10, 10});

// Export formats put a container on top, a frame or a background puts it at the bottom, and a
// plain group gets no level. For instances just the size counts: recorded as 40 by 40 and now 50
// by 50 is resized, while 50 by 50 at another place is not. The plugin's isInteractive of false
// takes the level away again even when the size differs. A name starting with -g- gives the bottom
// level and leaves no sublayers, hence the count of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerInteractionTests,
    testing::Values(
        ContainerCase{"a plain group", group("G", {0, 0, 50, 50}, square), std::nullopt, 1},
        ContainerCase{"a frame", group("G", {0, 0, 50, 50}, square, R"(, "groupBehavior": 1)"),
                      InteractionLevel::bottom, 1},
        ContainerCase{"an exportable group", group("G", {0, 0, 50, 50}, square, png), InteractionLevel::top, 1},
        ContainerCase{"a group taken without its sublayers",
                      group("G", {0, 0, 50, 50}, square, R"(, "name": "-g-Header")"), InteractionLevel::bottom, 0},
        ContainerCase{"an instance that Sketch resized",
                      group("G", {0, 0, 50, 50}, square, userInfoMember(detachRecord("S9", "I1", {0, 0, 40, 40}))),
                      InteractionLevel::bottom, 1},
        ContainerCase{"an instance that Sketch did not resize",
                      group("G", {0, 0, 50, 50}, square, userInfoMember(detachRecord("S9", "I1", {7, 7, 50, 50}))),
                      std::nullopt, 1},
        ContainerCase{"a resized instance that the plugin calls not interactive",
                      group("G", {0, 0, 50, 50}, square,
                            userInfoMember(detachRecord("S9", "I1", {0, 0, 40, 40}) + "," +
                                           tindrelRecord(R"({"isInteractive": false})"))),
                      std::nullopt, 1},
        ContainerCase{"a symbol master with a background",
                      symbolMaster("M", "S", {0, 0, 50, 50}, square, withBackground), InteractionLevel::bottom, 1},
        ContainerCase{"a symbol master without a background", symbolMaster("M", "S", {0, 0, 50, 50}, square),
                      std::nullopt, 1},
        ContainerCase{"an exportable symbol master", symbolMaster("M", "S", {0, 0, 50, 50}, square, png),
                      InteractionLevel::top, 1},
        ContainerCase{"a nested artboard with a background", artboard("N", {0, 0, 50, 50}, square, withBackground),
                      InteractionLevel::bottom, 1},
        ContainerCase{"a nested artboard without a background", artboard("N", {0, 0, 50, 50}, square), std::nullopt,
                      1}),
    [](const testing::TestParamInfo<ContainerCase>& info) { return "case" + std::to_string(info.index); });

// A layer below a copy of one of the container's ancestors is not looked at: no layer is taken to lie below itself.
TEST(LayerTreeConversion, ExportableContainersExportBitmapsFoundBelowThem) {
    // The bitmap lies inside a further group, so the search has to go deeper than the container's
    // direct sublayers. Where that group is called A, like the artboard being converted, the
    // search stops at it and the bitmap does not count.
    const std::string bitmap = sketchLayer("bitmap", "P", {0, 0, 10, 10});
    const struct {
        const char* description;
        std::string container;
        bool exportsBitmap;
    } cases[] = {
        {"a group", group("G", {0, 0, 50, 50}, group("Q", {0, 0, 20, 20}, bitmap), png), true},
        {"a group without export formats", group("G", {0, 0, 50, 50}, group("Q", {0, 0, 20, 20}, bitmap)), false},
        {"a group holding a copy of the screen", group("G", {0, 0, 50, 50}, group("A", {0, 0, 20, 20}, bitmap), png),
         false},
        {"a symbol master", symbolMaster("M", "S", {0, 0, 50, 50}, group("Q", {0, 0, 20, 20}, bitmap), png), true},
        {"a symbol master holding a copy of the screen",
         symbolMaster("M", "S", {0, 0, 50, 50}, group("A", {0, 0, 20, 20}, bitmap), png), false},
    };
    for (const auto& testCase : cases) {
        auto result = artboardHolding(testCase.container).convert({"A"});
        EXPECT_EQ(firstSublayer(result).exportsBitmap, testCase.exportsBitmap) << testCase.description;
    }
}

// The group comes out with empty braces, and its name loses the -g- prefix. The link of R is still
// collected, in the space of the screen: 10 + 5 = 15 on both axes. Dropping the sublayers before
// their links are gathered would lose it.
TEST(LayerTreeConversion, AGroupTakenWithoutItsSublayersKeepsTheirLinks) {
    auto result = artboardHolding(group("G", {10, 10, 50, 50}, rectangle("R", {5, 5, 10, 10}, flowMember("H")),
                                        R"(, "name": "-g-Header")"))
                      .convert({"A"});
    EXPECT_EQ(outline(result), "A@0,0,200x100{Header@10,10,50x50{}}");
    EXPECT_EQ(linksJson(result), R"([{"layerSourceId":"R","rect":{"x":15,"y":15,"width":10,"height":10},)"
                                 R"("destination":{"type":"screen","name":"Home","sourceId":"H"}}])");
}

// Two artboards hold instances of one symbol; a symbol master requested as a screen holds a third.
ConversionFixture documentWithInstances() {
    // The recorded frame is the group's own, so an instance counts as not resized and gets no
    // interaction level. Its name differs from that of the symbol, which lets tests see which of
    // the two a layer took.
    auto instance = [](std::string_view identifier, std::string_view instanceIdentifier) {
        return group(identifier, {10, 10, 40, 20}, rectangle(std::string(identifier) + "R", {0, 0, 40, 20}, solidFill),
                     userInfoMember(detachRecord("S1", instanceIdentifier, {10, 10, 40, 20})) +
                         R"(, "name": "Own name")");
    };
    // Tests reach these layers by their index on the page: M1 is 0, A1 is 1 and A2 is 2. Adding a
    // layer in front of them would shift the indexes used with InstanceConversion.
    return ConversionFixture(
        {page("P", join({symbolMaster("M1", "S1", {0, 500, 40, 20}, "", R"(, "name": "Buttons/Primary")"),
                         artboard("A1", {0, 0, 100, 100}, instance("G1", "I1")),
                         artboard("A2", {200, 0, 100, 100}, instance("G2", "I2")),
                         symbolMaster("M2", "S2", {400, 0, 100, 100}, instance("G3", "I3"))}))});
}

// The three screens hold one instance each of S1, and the symbol appears once, under the
// identifier of its master M1 and not under S1. Its root layers are A1 and A2; the instance on the
// requested master M2 adds none. The name is the last part of Buttons/Primary, and it also
// replaces the instance's own name in the snapshot.
TEST(LayerTreeConversion, RecordsEachSymbolBehindInstancesOnceForAllScreens) {
    auto result = documentWithInstances().convert({"A1", "A2", "M2"});
    EXPECT_EQ(importJson(result.virtualComponents),
              R"([{"sourceId":"M1","name":"Primary","rootLayerSourceIds":["A1","A2"]}])");
    ASSERT_EQ(result.versionCollections.size(), 3u);
    const auto& snapshot = *result.versionCollections.front()->latestVersion()->snapshot();
    EXPECT_EQ(
        importJson(snapshot.layers()),
        R"([{"name":"A1","sourceId":"A1","type":"group","layers":[{"name":"Primary","sourceId":"G1",)"
        R"("type":"group","layers":[{"name":"G1R","sourceId":"G1R","type":"shape",)"
        R"("rect":{"x":0,"y":0,"width":40,"height":20},"rotation":0,"borderRadius":0,"opacity":1,)"
        R"("blendMode":"normal","exportable":false,"fills":[{"fillType":"color","color":{"r":255,"g":0,"b":0,)"
        R"("a":1},"opacity":1,"blendMode":"normal"}],"borders":[],"shadows":[],"exportsBitmap":false}],)"
        R"("componentId":"M1","componentName":"Primary","fromLibrary":false,)"
        R"("rect":{"x":10,"y":10,"width":40,"height":20},"rotation":0,"borderRadius":0,"opacity":1,)"
        R"("blendMode":"normal","exportable":false,"fills":[],"borders":[],"shadows":[],"exportsBitmap":false}],)"
        R"("rect":{"x":0,"y":0,"width":100,"height":100},"rotation":0,"borderRadius":0,"opacity":1,)"
        R"("blendMode":"normal","exportable":false,"fills":[],"borders":[],"shadows":[],"exportsBitmap":false}])");
    // The snapshot of one screen lists the symbol as well, with identifiers and names in two
    // separate lists.
    EXPECT_EQ(snapshot.componentIdentifiers, std::vector{ModelKit::Identifier("M1")});
    EXPECT_EQ(snapshot.componentNames, std::vector<std::string>{"Primary"});
}

// The conversion of the screens of documentWithInstances, one by one, with what it needs.
struct InstanceConversion {
    explicit InstanceConversion(QuarvelKit::QuarvelOptions options)
        : source(QuarvelKit::Source::make(*fixture.path(), std::nullopt)), names(*source),
          conversion({source, {}, libraryNames, options, fonts}, names, virtualComponents, budget) {}

    // The design layer of the instance on the artboard at `index` of the page.
    std::shared_ptr<const ModelKit::Layer> instanceOn(std::size_t index) {
        // The artboard is passed twice, as the layer to convert and as the screen it belongs to.
        // The returned pointer shares ownership of the layer, so it stays valid after the local
        // tree is gone.
        const auto& artboard = source->pages().front().layers.at(index);
        auto tree = conversion.convert(artboard, artboard);
        return tree.layers.at(0)->kind()->asGroup()->layers.at(0);
    }

    // Members are initialised in the order declared here, whatever the constructor's list says.
    // The source reads the fixture's path, the names are built from the source, and the conversion
    // takes the others, so it has to stay last.
    ConversionFixture fixture = documentWithInstances();
    std::shared_ptr<const QuarvelKit::Source> source;
    FixedFontProvider fonts;
    QuarvelKit::ComponentIdentity::LibraryNamesBySymbolIdentifier libraryNames;
    QuarvelKit::NameIndex names;
    QuarvelKit::VirtualComponents virtualComponents;
    QuarvelKit::OutputBudget budget{std::size_t{1} << 20};
    QuarvelKit::LayerTreeConversion conversion;
};

// An instance named after its symbol holds that name once, in its design layer: the Sketch layer it refers to is the
// group as the document names it, not a copy renamed after the symbol, which each of many instances of one symbol
// with a long name would hold again.
TEST(LayerTreeConversion, AnInstanceHoldsTheNameOfItsSymbolOnce) {
    InstanceConversion instances(QuarvelKit::QuarvelOptions::deterministicOutput);

    auto instance = instances.instanceOn(1);

    EXPECT_EQ(instance->name, "Primary");
    // Leads back from the design layer to the Sketch layer behind it, whose name must still be the
    // one in the document.
    auto sketch = QuarvelKit::sketchLayer(*instance);
    ASSERT_TRUE(sketch);
    EXPECT_EQ(sketch->name, "Own name");
}

// Instances that take the name of their symbol as it stands share its text with the symbol master, on every screen.
TEST(LayerTreeConversion, InstancesShareTheNameTheyTakeUnchangedFromTheirSymbol) {
    // With keepGroupedLayerNames the full name Buttons/Primary is taken unchanged, so there is
    // text to share. Without it the instance is called Primary, a name that is not the master's
    // whole text.
    InstanceConversion instances(QuarvelKit::QuarvelOptions::deterministicOutput |
                                 QuarvelKit::QuarvelOptions::keepGroupedLayerNames);
    const auto& master = *instances.source->pages().front().layers.at(0);
    ASSERT_EQ(master.identifier.rawValue(), "M1");

    for (std::size_t artboard : {1, 2}) {
        auto instance = instances.instanceOn(artboard);
        EXPECT_EQ(instance->name, "Buttons/Primary");
        // Equal text would not show that it is shared, so the addresses of the characters are
        // compared. This needs the master from the same source that the conversion reads.
        EXPECT_EQ(instance->name.data(), master.name.data());
    }
}

// The option changes the name of the layer alone: the component behind it is still called Primary.
TEST(LayerTreeConversion, InstancesKeepTheirOwnNamesWhenAsked) {
    auto result = documentWithInstances().convert({"A1"}, QuarvelKit::QuarvelOptions::deterministicOutput |
                                                              QuarvelKit::QuarvelOptions::useSymbolInstanceNames);
    EXPECT_EQ(outline(result), "A1@0,0,100x100{Own name@10,10,40x20{G1R@0,0,40x20}}");
    EXPECT_EQ(firstSublayer(result).kind()->asGroup()->componentName, "Primary");
}

} // namespace

namespace {

// Text runs take the document's family names and the layer's vertical alignment; layers name their shared styles
// and take the constraints of their resizing mask, relative to their parent.
TEST(LayerTreeConversion, NodesCarryStyleNamesFontsAlignmentAndConstraints) {
    // The text names its font by the PostScript name Inter-Bold, both in the style and in the run,
    // and sets its vertical alignment in the style only. The run in the result has to combine the
    // two sources.
    const std::string text = sketchLayer("text", "X", {10, 10, 80, 20},
                                         R"(, "name": "X", "sharedStyleID": "T1", "textBehaviour": 0,
        "style": {"_class": "style", "contextSettings": {"opacity": 1, "blendMode": 0},
            "textStyle": {"encodedAttributes": {"MSAttributedStringFontAttribute":
                {"attributes": {"name": "Inter-Bold", "size": 12}}}, "verticalAlignment": 1}},
        "attributedString": {"string": "Hello", "attributes": [{"location": 0, "length": 5, "attributes":
            {"MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold", "size": 12}}}}]})");
    // The font reference puts Inter-Bold into the family Inter Display, so the face comes out as
    // InterDisplay-Bold. T1 and ST1 are looked up in the document's text and layer styles and give
    // the names Body and Card. The resizingConstraint of 18 must come out as stretching on both
    // axes, with both edges held, relative to the artboard A.
    ConversionFixture fixture(
        {page("P", artboard("A", artboardFrame,
                            text + "," +
                                rectangle("R", {100, 10, 20, 20},
                                          R"(, "sharedStyleID": "ST1", "resizingConstraint": 18)")))},
        R"("do_objectID": "DOC",
        "layerStyles": {"objects": [{"do_objectID": "ST1", "name": "Card", "value": {"contextSettings":
            {"opacity": 1, "blendMode": 0}}}]},
        "layerTextStyles": {"objects": [{"do_objectID": "T1", "name": "Body", "value": {"textStyle":
            {"encodedAttributes": {"MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold",
            "size": 12}}}}}}]},
        "fontReferences": [{"fontFamilyName": "Inter Display", "postscriptNames": ["Inter-Bold"]}])");
    auto result = fixture.convert({"A"});
    const auto& sublayers =
        result.versionCollections.front()->latestVersion()->snapshot()->layers()->front()->kind()->asGroup()->layers;
    // X at 10 comes before R at 100, so index 0 is the text and index 1 the rectangle.
    ASSERT_EQ(sublayers.size(), 2u);
    EXPECT_EQ(importJson(sublayers[0]),
              R"({"name":"X","sourceId":"X","type":"text","content":"Hello","textStyles":[{"range":{"location":0,)"
              R"("length":5},"style":{"fontFace":"InterDisplay-Bold","fontSize":12,"textAlign":"left",)"
              R"("verticalAlignment":"center"}}],)"
              R"("rect":{"x":10,"y":10,"width":80,"height":20},"rotation":0,"borderRadius":0,"opacity":1,)"
              R"("blendMode":"normal","exportable":false,"fills":[],"borders":[],"shadows":[],"textStyleName":"Body",)"
              R"("textStyleSourceId":"T1","exportsBitmap":false})");
    EXPECT_EQ(importJson(sublayers[1]),
              R"({"name":"R","sourceId":"R","type":"shape","rect":{"x":100,"y":10,"width":20,"height":20},)"
              R"("rotation":0,"borderRadius":0,"opacity":1,"blendMode":"normal","exportable":false,"fills":[],)"
              R"("borders":[],"shadows":[],"styleName":"Card","styleSourceId":"ST1","constraints":{"horizontal":)"
              R"({"min":true,"max":true,"sizingMode":"stretch"},"vertical":{"min":true,"max":true,)"
              R"("sizingMode":"stretch"},"relativeTo":"A"},"exportsBitmap":false})");
}

} // namespace
