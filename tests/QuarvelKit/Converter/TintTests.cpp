/*
 * The tint that an enclosing layer's fill gives to the layers inside it is tested here: which
 * parents set one, which of several wins, and how it changes fills, borders and text. chain()
 * builds the parents from JSON with the outermost first, Tint::enclosing finds the tint in them,
 * and applyEnclosingTint works it into a decoded layer. The swatch identifiers BLUE and GREEN
 * serve as markers that tell whether a colour came from the tint or is the layer's own.
 * adjustedFill is also called directly, to check gradients and patterns.
 */
#include "QuarvelKit/Converter/Tint.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

using QuarvelKit::Color;
using QuarvelKit::Fill;
using QuarvelKit::Layer;
using QuarvelKit::ParentLayer;
using QuarvelKitTests::colorJson;
using QuarvelKitTests::decodeLayer;
using QuarvelKitTests::fillJson;
using QuarvelKitTests::groupJson;
using QuarvelKitTests::layerJson;
using QuarvelKitTests::sharedLayer;
using QuarvelKitTests::styleMember;
using QuarvelKitTests::symbolMasterJson;

namespace {

// Values of a fill's layering in the JSON. A fill may also have none, which counts as a tint on a
// group but not on a symbol master.
constexpr int defaultLayering = 0;
constexpr int tintLayering = 1;

// The alpha of 0.8 makes a multiplied alpha differ from a replaced one. Red has no swatch
// identifier, so the tests can also check that none is made up.
const std::string blue = colorJson(0, 0, 1, 0.8, "BLUE");
const std::string red = colorJson(1, 0, 0, 1);

// The layers are given from the outermost to the innermost. Each link is built from the links
// before it and only then appended, so it knows its ancestors but not itself.
std::vector<ParentLayer> chain(const std::vector<std::string>& layers) {
    std::vector<ParentLayer> parents;
    for (const auto& json : layers) {
        parents.push_back(ParentLayer(parents, sharedLayer(json), nullptr));
    }
    return parents;
}

// The fills may be several JSON objects joined by commas; their order counts, since the first
// gives the tint.
std::string tintingGroup(const std::string& identifier, const std::string& fills) {
    return groupJson(identifier, "", styleMember(1, R"(, "fills": [)" + fills + "]"));
}

// A rectangle with one solid fill of green at alpha 0.5 and opacity 0.8, and one border of the same colour.
Layer rectangle() {
    // Fill and border share this colour, but only the fill has an opacity of its own, 0.8. This
    // lets the tests tell multiplied opacities from copied ones.
    auto green = colorJson(0, 1, 0, 0.5, "GREEN");
    return decodeLayer(
        layerJson("R", "rectangle",
                  R"(, "points": [])" + styleMember(1, R"(, "fills": [)" + fillJson(green, true, 0.8) +
                                                           R"(], "borders": [{"_class": "border", "isEnabled": true,
                "fillType": 0, "color": )" + green + R"(, "position": 1, "thickness": 2}])")));
}

// The colour of a solid fill, or nothing for any other fill.
const Color* fillColor(const Fill& fill) {
    // The pointer leads into the fill and is valid only as long as the layer that holds it.
    return fill.kind ? fill.kind->color() : nullptr;
}

// Works on a copy of the layer, so the caller's layer can be compared or tinted again.
Layer tintedLayer(Layer layer, std::span<const ParentLayer> sublayerOf) {
    QuarvelKit::applyEnclosingTint(layer, sublayerOf);
    return layer;
}

} // namespace

// A group tints when it has an enabled fill whose layering is tint or not given. A symbol master
// needs the tint layering stated, and an artboard or a layer of an unknown class sets no tint even
// with a fill that would do for a group.
TEST(Tint, WhichEnclosingLayersSetATint) {
    const struct {
        std::string name;
        std::string parent;
        bool tints;
    } cases[] = {
        {"group with an enabled fill without layering", tintingGroup("G", fillJson(blue)), true},
        {"group with an enabled tint fill", tintingGroup("G", fillJson(blue, true, 1, tintLayering)), true},
        {"group with a disabled tint fill", tintingGroup("G", fillJson(blue, false, 1, tintLayering)), false},
        {"group with a default fill", tintingGroup("G", fillJson(blue, true, 1, defaultLayering)), false},
        {"group without fills", groupJson("G", "", styleMember(1)), false},
        {"group without a style", groupJson("G", ""), false},
        {"master with an enabled fill without layering",
         symbolMasterJson("M", "S", "", styleMember(1, R"(, "fills": [)" + fillJson(blue) + "]")), false},
        {"master with an enabled tint fill",
         symbolMasterJson("M", "S", "",
                          styleMember(1, R"(, "fills": [)" + fillJson(blue, true, 1, tintLayering) + "]")),
         true},
        {"artboard with a tint fill",
         layerJson("A", "artboard",
                   R"(, "layers": [], "includeBackgroundColorInExport": false)" +
                       styleMember(1, R"(, "fills": [)" + fillJson(blue, true, 1, tintLayering) + "]")),
         false},
        {"layer of an unknown class",
         layerJson("U", "nothing", styleMember(1, R"(, "fills": [)" + fillJson(blue) + "]")), false},
    };
    for (const auto& testCase : cases) {
        auto tint = QuarvelKit::Tint::enclosing(chain({testCase.parent}));
        EXPECT_EQ(tint.has_value(), testCase.tints) << testCase.name;
        // Checks each case a second time through the layer itself, so that finding a tint and
        // applying it cannot drift apart.
        auto tinted = tintedLayer(rectangle(), chain({testCase.parent}));
        const auto* color = fillColor(tinted.style->fills[0]);
        ASSERT_TRUE(color) << testCase.name;
        EXPECT_EQ(color->sourceIdentifier, testCase.tints ? "BLUE" : "GREEN") << testCase.name;
    }
}

TEST(Tint, TheOutermostTintingLayerWins) {
    auto outer = tintingGroup("OUTER", fillJson(blue));
    auto inner = tintingGroup("INNER", fillJson(red));
    // PLAIN has no fills and is passed over, so the outermost layer that tints wins, not simply
    // the outermost one. The chain is a temporary, so the tint read below must hold its own
    // colour.
    auto tint = QuarvelKit::Tint::enclosing(chain({groupJson("PLAIN", ""), outer, inner}));
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->color.sourceIdentifier, "BLUE");
}

// Each link of the chain hands down the tint of the links above it, so that a layer takes it from its parent alone
// and no enclosing layer is asked again for every layer further in.
TEST(Tint, TheChainHandsTheTintDown) {
    auto parents = chain({tintingGroup("OUTER", fillJson(blue)), groupJson("PLAIN", ""), groupJson("INNER", "")});
    // Only INNER is passed, and it has no fills. BLUE can therefore come only from what that link
    // took over when chain() built it.
    auto tint = QuarvelKit::Tint::enclosing(std::span(parents).last(1));
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->color.sourceIdentifier, "BLUE");
}

// The red fill has the default layering and would not make the group tint on its own. The blue one
// does, but the colour and opacity are still taken from the first fill: red at 0.7.
TEST(Tint, TheFirstFillGivesTheTintEvenWhenAnotherFillQualifies) {
    auto group =
        tintingGroup("G", fillJson(red, true, 0.7, defaultLayering) + "," + fillJson(blue, true, 1, tintLayering));
    auto tint = QuarvelKit::Tint::enclosing(chain({group}));
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->color.red, 1);
    EXPECT_FALSE(tint->color.sourceIdentifier);
    EXPECT_EQ(tint->opacity, 0.7);
}

// The outer group counts as tinting because of its layering, but a gradient gives no single
// colour. The result is no tint at all; the search does not go on to the blue fill of the inner
// group.
TEST(Tint, AGradientFirstFillStopsTheSearch) {
    auto gradient = R"({"_class": "fill", "isEnabled": true, "fillType": 1, "gradient": {"gradientType": 0,
        "from": "{0, 0}", "to": "{1, 1}", "elipseLength": 0, "stops": []}, "layeringType": 1})";
    auto outer = tintingGroup("OUTER", gradient);
    auto inner = tintingGroup("INNER", fillJson(blue));
    EXPECT_FALSE(QuarvelKit::Tint::enclosing(chain({outer, inner})));
    auto tinted = tintedLayer(rectangle(), chain({outer, inner}));
    const auto* color = fillColor(tinted.style->fills[0]);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->sourceIdentifier, "GREEN");
}

// The tint is blue with alpha 0.8 and opacity 0.5. The colour channels are replaced, while alpha
// and opacity are multiplied with the layer's own.
TEST(Tint, FillsAndBordersTakeTheTintWithOpacitiesAndAlphasMultiplied) {
    auto tinted = tintedLayer(rectangle(), chain({tintingGroup("G", fillJson(blue, true, 0.5))}));
    for (const auto* fill : {&tinted.style->fills[0], &tinted.style->borders[0].fill}) {
        const auto* color = fillColor(*fill);
        ASSERT_TRUE(color);
        EXPECT_EQ(color->sourceIdentifier, "BLUE");
        EXPECT_EQ(color->red, 0);
        EXPECT_EQ(color->green, 0);
        EXPECT_EQ(color->blue, 1);
        // 0.5 of the green times 0.8 of the blue, for the fill and the border alike.
        EXPECT_DOUBLE_EQ(color->alpha, 0.4);
        EXPECT_TRUE(fill->isEnabled);
    }
    // The fill's opacity of 0.8 times the tint's 0.5. The border's fill states none and counts as
    // 1, which gives 0.5 below.
    EXPECT_DOUBLE_EQ(tinted.style->fills[0].opacity, 0.4);
    EXPECT_DOUBLE_EQ(tinted.style->borders[0].fill.opacity, 0.5);
    EXPECT_EQ(tinted.style->borders[0].thickness, 2);
    EXPECT_EQ(tinted.style->borders[0].position, QuarvelKit::Border::Position::inside);
}

TEST(Tint, AdjustedFillTintsGradientStopsAndLeavesPatternsPainted) {
    Color tint{"T", "Tint", 0.2, 0.4, 0.6, 0.5};
    Fill gradient;
    gradient.opacity = 0.5;
    gradient.layeringKind = Fill::LayeringKind::default_;
    gradient.kind = Fill::Kind{QuarvelKit::Gradient{
        QuarvelKit::Gradient::Kind::radial,
        {0, 0},
        {1, 1},
        {{0.25, Color{"A", std::nullopt, 1, 1, 1, 0.5}}, {0.75, Color{std::nullopt, std::nullopt, 0, 0, 0, 1}}},
        0.3}};
    // The opacity of the tint is passed separately from its colour: it scales the opacity of the
    // fill, while the alpha of the colour scales each stop.
    auto adjusted = QuarvelKit::adjustedFill(gradient, tint, 0.5);
    EXPECT_EQ(adjusted.opacity, 0.25);
    EXPECT_EQ(adjusted.layeringKind, Fill::LayeringKind::default_);
    const auto& stops = adjusted.kind->gradient()->stops;
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].position, 0.25);
    EXPECT_EQ(stops[0].color.sourceIdentifier, "T");
    EXPECT_EQ(stops[0].color.name, "Tint");
    // 0.5 times 0.5. The second stop starts at alpha 1 and so ends at 0.5; the positions of the
    // stops stay as they were.
    EXPECT_EQ(stops[0].color.alpha, 0.25);
    EXPECT_EQ(stops[1].color.green, 0.4);
    EXPECT_EQ(stops[1].color.alpha, 0.5);
    EXPECT_EQ(adjusted.kind->gradient()->kind, QuarvelKit::Gradient::Kind::radial);
    EXPECT_EQ(adjusted.kind->gradient()->aspectRatio, 0.3);

    Fill pattern;
    pattern.opacity = 0.8;
    pattern.kind = Fill::Kind{Fill::Kind::Pattern{}};
    // A pattern has no colour to replace, so only its opacity changes, from 0.8 to 0.4.
    auto adjustedPattern = QuarvelKit::adjustedFill(pattern, tint, 0.5);
    EXPECT_TRUE(adjustedPattern.kind->isPattern());
    EXPECT_EQ(adjustedPattern.opacity, 0.4);
}

TEST(Tint, TextColoursTakeTheTintOnlyWhenTheTextLayerHasAStyle) {
    // The first run has no colour and the second is white at alpha 0.5, so both the setting and
    // the multiplying of a text colour are covered.
    auto runs = R"(, "attributedString": {"string": "ab", "attributes": [
        {"location": 0, "length": 1, "attributes": {"MSAttributedStringFontAttribute":
            {"attributes": {"name": "Inter", "size": 12}}}},
        {"location": 1, "length": 1, "attributes": {"MSAttributedStringFontAttribute":
            {"attributes": {"name": "Inter", "size": 12}}, "MSAttributedStringColorAttribute": )" +
                colorJson(1, 1, 1, 0.5) + "}}]}";
    auto parents = chain({tintingGroup("G", fillJson(colorJson(0, 0, 1, 0.6, "BLUE")))});

    auto styled = tintedLayer(decodeLayer(layerJson("T", "text", runs + styleMember(1))), parents);
    const auto& textStyles = std::get<Layer::Kind::Text>(styled.kind->value).textStyles;
    ASSERT_EQ(textStyles.size(), 2u);
    EXPECT_EQ(textStyles[0].color->sourceIdentifier, "BLUE");
    // Without a colour of its own the run takes the tint's alpha of 0.6 unchanged; the second run
    // gets 0.5 times 0.6, which is 0.3.
    EXPECT_DOUBLE_EQ(textStyles[0].color->alpha, 0.6);
    EXPECT_EQ(textStyles[1].color->blue, 1);
    EXPECT_EQ(textStyles[1].color->red, 0);
    EXPECT_DOUBLE_EQ(textStyles[1].color->alpha, 0.3);

    // The same runs without a style member stay as decoded: the first still has no colour and the
    // second is still white.
    auto unstyled = tintedLayer(decodeLayer(layerJson("T", "text", runs)), parents);
    const auto& untouched = std::get<Layer::Kind::Text>(unstyled.kind->value).textStyles;
    EXPECT_FALSE(untouched[0].color);
    EXPECT_EQ(untouched[1].color->red, 1);
}

TEST(Tint, ShadowsAreNotTinted) {
    auto shadowed = decodeLayer(layerJson(
        "R", "rectangle",
        R"(, "points": [])" + styleMember(1, R"(, "shadows": [{"_class": "shadow", "isEnabled": true, "offsetX": 0,
            "offsetY": 2, "blurRadius": 4, "spread": 0, "color": )" +
                                                 red + "}]")));
    auto tinted = tintedLayer(shadowed, chain({tintingGroup("G", fillJson(blue))}));
    // The group's tint is blue, so a red of 1 and a missing swatch identifier show that the shadow
    // kept its own colour.
    EXPECT_EQ(tinted.style->shadows[0].color.red, 1);
    EXPECT_FALSE(tinted.style->shadows[0].color.sourceIdentifier);
}
