/*
 * Checks what adjustedLayer makes of a layer, given a frame, a chain of parents and a document:
 * its identifier, style, export formats, text runs and swatch names. Layers are written as JSON,
 * decoded by the fixtures and sent through the adjusted helper, which builds the chain and hands
 * back the adjusted layer by value. Expected values show how the adjustments add up, since
 * opacity, shadows, tint and swatches can touch the same style. The last test calls adjustedLayer
 * itself, because it has to compare pointers in the original with pointers in the copy.
 */
#include "QuarvelKit/Converter/LayerAdjustment.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

using QuarvelKit::Document;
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

// Text runs in this font are dropped from the styles; the text test below relies on it for its
// emoji run.
constexpr std::array<std::string_view, 1> excludedFontNames{"AppleColorEmoji"};
// The size matters here, not the place: a parent from groupJson hands its shadows to a 10 by 10
// layer, whether that lies at (5, 5) or at (0, 0).
const auto sameSize = platform::Rect::make(5, 5, 10, 10);
// Starts with a comma, like the other member strings here, so that it can be appended to members
// already written.
const std::string exportFormats = R"(, "exportOptions": {"exportFormats": [{"scale": 2, "fileFormat": "png"}]})";
const std::string shadow = R"({"_class": "shadow", "isEnabled": true, "offsetX": 0, "offsetY": 2, "blurRadius": 4,
    "spread": 0, "color": )" +
                           colorJson(0, 0, 0, 0.5) + "}";

// Parents are given outermost first, so the last one is the immediate parent. An empty list puts
// the layer at the root, which several adjustments treat differently. The result is dereferenced
// into a value, so tests can keep it after the copy store is gone.
Layer adjusted(const std::string& json, const std::vector<std::string>& parents = {},
               const platform::Rect& frame = sameSize, const Document& document = {}) {
    std::vector<ParentLayer> chain;
    for (const auto& parent : parents) {
        // The new parent is built from the chain as it stands before the push, that is, from the
        // parents outside it. Filling the chain in another order would give a parent the wrong
        // ancestors.
        chain.push_back(ParentLayer(chain, sharedLayer(parent), nullptr));
    }
    QuarvelKit::LayerCopyStore copies;
    return *QuarvelKit::adjustedLayer(decodeLayer(json), frame, chain, QuarvelKit::SwatchReferences(document),
                                      QuarvelKit::TextStyleReferences(document), excludedFontNames, copies);
}

std::string rectangle(const std::string& members = "") {
    return layerJson("R", "rectangle", R"(, "points": [])" + members);
}

std::string withUserInfo(const std::string& userInfo) {
    return R"(, "userInfo": )" + userInfo;
}

// Takes the key from the converter's own constant, so the record is found under whatever key the
// converter reads.
std::string tindrel(const std::string& record) {
    return R"({")" + std::string(QuarvelKit::Layer::PluginUserInfo::CodingKeys::tindrelPrefix) + R"(": )" + record +
           "}";
}

// Marks a layer as detached from symbol S. It names no instance and no frame, which is enough for
// the tests that use it.
const std::string sketchDetach = R"({"com.sketch.detach": {"symbolMaster": {"symbolID": "S"}}})";

} // namespace

// A generated identifier in the plugin's record replaces the layer's own, as G1 replaces R. A
// detach record, or a plugin record without that member, leaves R in place. The frame passed in
// wins over the one in the JSON in each case.
TEST(LayerAdjustment, TakesTheGeneratedIdentifierAndTheFrameGiven) {
    const struct {
        std::string members;
        std::string identifier;
    } cases[] = {
        {"", "R"},
        {withUserInfo(sketchDetach), "R"},
        {withUserInfo(tindrel(R"({"componentName": "Button"})")), "R"},
        {withUserInfo(tindrel(R"({"generatedIdentifier": "G1"})")), "G1"},
    };
    for (const auto& testCase : cases) {
        auto layer = adjusted(rectangle(testCase.members), {}, platform::Rect::make(3, 4, 50, 60));
        EXPECT_EQ(layer.identifier, testCase.identifier) << testCase.members;
        EXPECT_EQ(layer.frame, platform::Rect::make(3, 4, 50, 60));
    }
}

// The artboard's own style has opacity 0.5, a red fill and a black border, and none of it
// survives. Without a background to include, the result still has a style, with opacity 1 and
// nothing painted. With one, the background color becomes the single fill, so the red fill gives
// way to green.
TEST(LayerAdjustment, AnArtboardIsDrawnByItsBackgroundAloneAndLosesItsExportFormats) {
    auto ownStyle = styleMember(0.5, R"(, "fills": [)" + fillJson(colorJson(1, 0, 0, 1)) +
                                         R"(], "borders": [{"_class": "border", "isEnabled": true, "fillType": 0,
        "color": )" + colorJson(0, 0, 0, 1) +
                                         R"(, "position": 0, "thickness": 1}])");
    auto withoutBackground = adjusted(layerJson(
        "A", "artboard", R"(, "layers": [], "includeBackgroundColorInExport": false)" + ownStyle + exportFormats));
    ASSERT_TRUE(withoutBackground.style);
    EXPECT_EQ(withoutBackground.style->opacity, 1.0);
    EXPECT_TRUE(withoutBackground.style->fills.empty());
    EXPECT_TRUE(withoutBackground.style->borders.empty());
    EXPECT_TRUE(withoutBackground.exportFormats.empty());

    auto withBackground = adjusted(layerJson("A", "artboard", R"(, "layers": [], "includeBackgroundColorInExport": true,
        "backgroundColor": )" + colorJson(0, 1, 0, 1) + ownStyle));
    ASSERT_EQ(withBackground.style->fills.size(), 1u);
    EXPECT_EQ(withBackground.style->fills[0].kind->color()->green, 1);
}

// A plain master gets the same treatment as an artboard, but keeps its export formats. Its own
// opacity of 0.7 and red fill are replaced by one normal fill of opacity 1. The background's alpha
// of 0.5 stays in the color and is not moved into the fill's opacity. With groupBehavior 1 the
// master keeps its own style, so opacity 0.7 and the red fill come through.
TEST(LayerAdjustment, ASymbolMasterIsDrawnByItsBackgroundUnlessFrameBased) {
    auto master = [](const std::string& members) {
        return layerJson("M", "symbolMaster",
                         R"(, "symbolID": "S", "layers": [], "includeBackgroundColorInExport": true,
            "backgroundColor": )" +
                             colorJson(0, 0, 1, 0.5) +
                             styleMember(0.7, R"(, "fills": [)" + fillJson(colorJson(1, 0, 0, 1), true, 0.3) + "]") +
                             exportFormats + members);
    };
    auto plain = adjusted(master(""));
    ASSERT_EQ(plain.style->fills.size(), 1u);
    const auto& fill = plain.style->fills[0];
    EXPECT_TRUE(fill.isEnabled);
    EXPECT_EQ(fill.opacity, 1.0);
    EXPECT_EQ(fill.blendMode, QuarvelKit::BlendMode::normal);
    EXPECT_FALSE(fill.layeringKind);
    EXPECT_EQ(fill.kind->color()->blue, 1);
    EXPECT_EQ(fill.kind->color()->alpha, 0.5);
    EXPECT_EQ(plain.style->opacity, 1.0);
    EXPECT_EQ(plain.exportFormats.size(), 1u);

    auto frameBased = adjusted(master(R"(, "groupBehavior": 1)"));
    EXPECT_EQ(frameBased.style->opacity, 0.7);
    EXPECT_EQ(frameBased.style->fills[0].kind->color()->red, 1);
}

// Three conditions must hold together for the formats to go: groupBehavior is 1 or 2, the chain is
// empty, and the layer carries no detach record. The last three cases each break one of them and
// keep the formats.
TEST(LayerAdjustment, OnlyAFrameOrGraphicAtTheRootLosesItsExportFormats) {
    const struct {
        std::string name;
        std::string members;
        std::vector<std::string> parents;
        bool keepsExportFormats;
    } cases[] = {
        {"frame at the root", R"(, "groupBehavior": 1)", {}, false},
        {"graphic at the root", R"(, "groupBehavior": 2)", {}, false},
        {"frame inside another layer", R"(, "groupBehavior": 1)", {groupJson("P", "")}, true},
        {"detached frame at the root", R"(, "groupBehavior": 1)" + withUserInfo(sketchDetach), {}, true},
        {"plain group at the root", "", {}, true},
    };
    for (const auto& testCase : cases) {
        auto layer = adjusted(groupJson("G", "", testCase.members + exportFormats), testCase.parents);
        EXPECT_EQ(!layer.exportFormats.empty(), testCase.keepsExportFormats) << testCase.name;
    }
}

// A layer without a style counts as opaque: under a parent of 0.5 it gets a new style with 0.5.
// Otherwise the two values multiply, 0.8 * 0.5 = 0.4, which is why the comparison allows for
// floating-point rounding. The outer parent O with 0.5 leaves 0.8 untouched, since taking in more
// than one level here would count an ancestor's opacity again further down.
TEST(LayerAdjustment, TheImmediateParentsOpacityMultipliesIn) {
    const struct {
        std::string name;
        std::string layer;
        std::vector<std::string> parents;
        double opacity;
    } cases[] = {
        {"opaque parent", rectangle(styleMember(0.8)), {groupJson("P", "", styleMember(1))}, 0.8},
        {"half-transparent parent", rectangle(styleMember(0.8)), {groupJson("P", "", styleMember(0.5))}, 0.4},
        {"no style under a half-transparent parent", rectangle(), {groupJson("P", "", styleMember(0.5))}, 0.5},
        {"only the immediate parent counts",
         rectangle(styleMember(0.8)),
         {groupJson("O", "", styleMember(0.5)), groupJson("P", "", styleMember(1))},
         0.8},
        {"no chain", rectangle(styleMember(0.8)), {}, 0.8},
    };
    for (const auto& testCase : cases) {
        auto layer = adjusted(testCase.layer, testCase.parents);
        ASSERT_TRUE(layer.style) << testCase.name;
        EXPECT_DOUBLE_EQ(layer.style->opacity, testCase.opacity) << testCase.name;
        EXPECT_EQ(layer.style->blendMode, QuarvelKit::BlendMode::normal) << testCase.name;
    }
    // An opaque parent without shadows has nothing to add, so a layer without a style stays
    // without one.
    EXPECT_FALSE(adjusted(rectangle(), {groupJson("P", "", styleMember(1))}).style);
}

// The layer's own shadow has x 7 and the parent's two have y 2, which tells them apart in the
// result: one own shadow first, then the two added, three in all.
TEST(LayerAdjustment, AParentOfTheSameSizeAddsItsShadowsAfterTheLayersOwn) {
    auto ownShadow = R"({"_class": "shadow", "isEnabled": true, "offsetX": 7, "offsetY": 0, "blurRadius": 0,
        "spread": 0, "color": )" +
                     colorJson(1, 1, 1, 1) + "}";
    auto parent = groupJson("P", "", styleMember(1, R"(, "shadows": [)" + shadow + "," + shadow + "]"));
    auto own = rectangle(styleMember(0.9, R"(, "shadows": [)" + ownShadow + "]"));

    auto sized = adjusted(own, {parent}, platform::Rect::make(0, 0, 10, 10));
    ASSERT_EQ(sized.style->shadows.size(), 3u);
    EXPECT_EQ(sized.style->shadows[0].x, 7);
    EXPECT_EQ(sized.style->shadows[1].y, 2);
    EXPECT_EQ(sized.style->opacity, 0.9);

    // A width off by 0.001 is already another size, and so is a height of 9. The layer then keeps
    // just its own shadow.
    for (auto frame : {platform::Rect::make(0, 0, 10.001, 10), platform::Rect::make(0, 0, 10, 9)}) {
        EXPECT_EQ(adjusted(own, {parent}, frame).style->shadows.size(), 1u);
    }

    // The style made to hold the parent's shadows is otherwise empty and opaque, so taking them
    // over paints nothing else.
    auto bare = adjusted(rectangle(), {parent});
    ASSERT_TRUE(bare.style);
    EXPECT_EQ(bare.style->opacity, 1.0);
    EXPECT_EQ(bare.style->shadows.size(), 2u);
    EXPECT_TRUE(bare.style->fills.empty());
    EXPECT_TRUE(bare.style->innerShadows.empty());
}

// Both steps need a style that the layer lacks. The one that runs second must add to the style
// made by the first; a fresh one would lose either the opacity of 0.5 or the shadow.
TEST(LayerAdjustment, OpacityAndShadowsOfTheParentShareOneNewStyle) {
    auto parent = groupJson("P", "", styleMember(0.5, R"(, "shadows": [)" + shadow + "]"));
    auto layer = adjusted(rectangle(), {parent});
    ASSERT_TRUE(layer.style);
    EXPECT_EQ(layer.style->opacity, 0.5);
    EXPECT_EQ(layer.style->shadows.size(), 1u);
}

// Runs the text steps together, since each works on the result of another. The emoji takes two
// UTF-16 units, so the runs cover 3 + 2 + 3 = 8 units. Dropping the emoji run leaves two equal
// Inter runs, which become one run over 0 to 8. The tint comes from the symbol master, two levels
// up, past the plain group between. Its swatch BLUE then names the color Ocean, so naming has to
// follow tinting. The alpha of 0.5 is the tint's own, not the swatch's.
TEST(LayerAdjustment, TextIsCleanedPointedAtTheSharedStyleTintedAndNamedAfterSwatches) {
    Document document;
    // The layer refers to the local identifier COPY; the adjusted layer must name the library's
    // REMOTE instead.
    document.foreignTextStyles.push_back({"LIB", QuarvelKit::SharedTextStyle{"REMOTE", "COPY", "Body", {}}});
    document.swatches.push_back({"BLUE", "BLUE", "Ocean", QuarvelKit::Color{}});
    auto font = [](const std::string& name) {
        return R"("MSAttributedStringFontAttribute": {"attributes": {"name": ")" + name + R"(", "size": 12}})";
    };
    auto text = layerJson("T", "text",
                          R"(, "sharedStyleID": "COPY", "attributedString": {
        "string": "Hi \uD83D\uDE00 yo", "attributes": [
            {"location": 0, "length": 3, "attributes": {)" +
                              font("Inter") + R"(}},
            {"location": 3, "length": 2, "attributes": {)" +
                              font("AppleColorEmoji") + R"(}},
            {"location": 5, "length": 3, "attributes": {)" +
                              font("Inter") + R"(}}]})" + styleMember(1));
    auto tintingMaster = symbolMasterJson(
        "M", "S", "", styleMember(1, R"(, "fills": [)" + fillJson(colorJson(0, 0, 1, 0.5, "BLUE"), true, 1, 1) + "]"));

    auto layer = adjusted(text, {tintingMaster, groupJson("G", "")}, sameSize, document);
    EXPECT_EQ(layer.sharedStyleIdentifier, "REMOTE");
    const auto& kind = std::get<Layer::Kind::Text>(layer.kind->value);
    EXPECT_EQ(kind.content, "Hi \U0001F600 yo");
    ASSERT_EQ(kind.textStyles.size(), 1u);
    const auto& run = kind.textStyles[0];
    EXPECT_EQ(run.fontName, "Inter");
    EXPECT_EQ(run.range, (platform::Range{0, 8}));
    EXPECT_EQ(run.color->sourceIdentifier, "BLUE");
    EXPECT_EQ(run.color->name, "Ocean");
    EXPECT_EQ(run.color->alpha, 0.5);
}

// With an empty chain there is no parent to take anything from, yet the fill's swatch reference
// still changes from LOCAL to the library's REMOTE and takes the name Brand.
TEST(LayerAdjustment, TheSwatchStepAlsoRunsAtTheRoot) {
    Document document;
    document.foreignSwatches.push_back({"LIB", {"REMOTE", "LOCAL", "Brand", QuarvelKit::Color{}}});
    auto layer = adjusted(rectangle(styleMember(1, R"(, "fills": [)" + fillJson(colorJson(1, 0, 0, 1, "LOCAL")) + "]")),
                          {}, sameSize, document);
    EXPECT_EQ(layer.style->fills[0].kind->color()->sourceIdentifier, "REMOTE");
    EXPECT_EQ(layer.style->fills[0].kind->color()->name, "Brand");
}

// Compares addresses, not contents: both sublayers have the identifier R, so equal contents would
// prove nothing. Adjusting a group therefore costs no copy of the tree below it, and sublayers
// must not be changed through the copy.
TEST(LayerAdjustment, TheCopySharesItsSublayersWithTheLayer) {
    auto group = decodeLayer(groupJson("G", rectangle() + "," + rectangle(), styleMember(1)));
    QuarvelKit::LayerCopyStore copies;
    Document document;
    auto copy = QuarvelKit::adjustedLayer(group, sameSize, {}, QuarvelKit::SwatchReferences(document),
                                          QuarvelKit::TextStyleReferences(document), excludedFontNames, copies);
    const auto& original = std::get<Layer::Kind::Group>(group.kind->value).layers;
    const auto& shared = std::get<Layer::Kind::Group>(copy->kind->value).layers;
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].get(), original[0].get());
    EXPECT_EQ(shared[1].get(), original[1].get());
}
