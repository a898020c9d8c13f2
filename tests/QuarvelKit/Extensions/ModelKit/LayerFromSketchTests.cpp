/*
 * Builds Sketch layers from small JSON texts, converts them with makeLayer and checks the design
 * layers that result. The helpers at the top assemble the JSON from fragments, so a test spells
 * out just the members it is about; convert then decodes and maps in one step. One test compares a
 * whole encoded layer, while the others take a single rule each, such as naming, paint, corner
 * radii, kinds, text runs or identifiers. The link from a design layer back to its Sketch source
 * is checked too.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"
#include "QuarvelKit/Support/FixedFontProvider.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using QuarvelKit::QuarvelOptions;
using QuarvelKitTests::FixedFontProvider;
using Kind = ModelKit::Layer::Kind;

const FixedFontProvider noFonts;
// Fixed identifiers can be compared with a constant, and rounded colours give whole channel
// numbers in the expected JSON. Tests about naming or fresh identifiers pass their own options
// instead.
const QuarvelOptions deterministic = QuarvelOptions::deterministicOutput | QuarvelOptions::roundColors;

// A Sketch layer with the required members, the given class and the given further members.
std::shared_ptr<const QuarvelKit::Layer> sketchLayer(const std::string& layerClass, const std::string& members = "") {
    // The separating comma is written only when there are further members, because a trailing
    // comma would make the JSON invalid. Callers therefore pass members without a leading comma.
    auto json = R"({"_class": ")" + layerClass + R"(", "do_objectID": "L1",
        "frame": {"x": 10, "y": 20, "width": 30, "height": 40}, "isVisible": 1, "isFlippedHorizontal": 0,
        "isFlippedVertical": 0)" +
                (members.empty() ? "" : ", " + members) + "}";
    // The layer is made shared because makeLayer takes it by shared pointer and the design layer
    // can hand the same object back later.
    return std::make_shared<const QuarvelKit::Layer>(platform::json::decodeText<QuarvelKit::Layer>(json));
}

std::shared_ptr<ModelKit::Layer> convert(const std::string& layerClass, const std::string& members = "",
                                         QuarvelOptions options = deterministic) {
    return QuarvelKit::makeLayer(sketchLayer(layerClass, members), options, noFonts);
}

// The encoded text leaves out the layer's own identifier, so a test that cares about it has to
// check it separately.
std::string imported(const std::shared_ptr<ModelKit::Layer>& layer) {
    return platform::json::encodeToText(layer, testsupport::importContext());
}

// A white colour fill; a tint needs context settings, without which Sketch reads no layering at all.
std::string fill(bool isEnabled, const std::string& members = R"("contextSettings": {"opacity": 1})") {
    return std::string(R"({"isEnabled": )") + (isEnabled ? "1" : "0") +
           R"(, "fillType": 0, "color": {"red": 1, "green": 1, "blue": 1, "alpha": 1}, )" + members + "}";
}

// The offset doubles as a marker: tests recognise a shadow by its x value after the conversion has
// filtered and joined the lists. The class name does not choose the list; the caller places the
// text under shadows or innerShadows.
std::string shadow(const std::string& shadowClass, bool isEnabled, int offset) {
    return R"({"_class": ")" + shadowClass + R"(", "isEnabled": )" + (isEnabled ? "1" : "0") + R"(, "offsetX": )" +
           std::to_string(offset) + R"(, "offsetY": 2, "blurRadius": 4, "spread": 0,
        "color": {"red": 0, "green": 0, "blue": 0, "alpha": 0.5}})";
}

TEST(LayerFromSketch, MapsAStyledRectangleWhole) {
    // Sets nearly every style member at once so that mix-ups between them show. The layer's
    // opacity of 0.8 must stay apart from the fill's 0.5, and the border, which has no context
    // settings, must get opacity 1 and blend mode normal.
    auto layer = convert("rectangle", R"("name": "-g-Icons/Close", "rotation": 45, "isClosed": true,
        "points": [{"cornerRadius": 4}, {"cornerRadius": 0}, {"cornerRadius": 4}, {"cornerRadius": 0}],
        "exportOptions": {"exportFormats": [{"scale": 2, "fileFormat": "png"}]},
        "style": {"contextSettings": {"opacity": 0.8, "blendMode": 1},
            "fills": [)" + fill(true, R"("contextSettings": {"opacity": 0.5}, "layeringType": 0)") +
                                          R"(],
            "borders": [{"isEnabled": 1, "fillType": 0, "color": {"red": 0, "green": 0, "blue": 0, "alpha": 1},
                "position": 1, "thickness": 2}],
            "shadows": [)" + shadow("shadow", true, 1) +
                                          R"(],
            "blur": {"isEnabled": 1, "radius": 10, "type": 3}})");
    // The whole text is compared, so the order of members counts as well as their values. The
    // radius is 4 although two corners are 0, because zeros are ignored for the common value while
    // the separate corners are still written out.
    EXPECT_EQ(imported(layer),
              R"({"name":"Close","sourceId":"L1","type":"shape","shapeType":"rectangle",)"
              R"("rect":{"x":10,"y":20,"width":30,"height":40},"rotation":45,"borderRadius":4,)"
              R"("cornerRadius":{"topLeft":4,"topRight":0,"bottomRight":4,"bottomLeft":0},"opacity":0.8,)"
              R"("blendMode":"darken","blur":{"type":"background","radius":10},"exportable":true,)"
              R"("fills":[{"fillType":"color","color":{"r":255,"g":255,"b":255,"a":1},"opacity":0.5}],)"
              R"("borders":[{"position":"inside","thickness":2,"fillType":"color","color":{"r":0,"g":0,"b":0,"a":1},)"
              R"("opacity":1,"blendMode":"normal"}],"shadows":[{"type":"outer","offsetX":1,"offsetY":2,"blurRadius":4,)"
              R"("spread":0,)"
              R"("color":{"r":0,"g":0,"b":0,"a":0.5}}],"exportsBitmap":false})");
    EXPECT_EQ(layer->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);
    EXPECT_EQ(QuarvelKit::sketchLayer(*layer)->identifier, "L1");
}

TEST(LayerFromSketch, NamesTheLayer) {
    struct Case {
        const char* name;
        QuarvelOptions options;
        const char* expected;
    };
    // A leading "-g-" goes first, then the last part of the path is taken unless
    // keepGroupedLayerNames is set. A trailing slash does not produce an empty name, a lone slash
    // stays as it is, and a name with nothing left becomes "Untitled".
    const Case cases[] = {
        {"-g-Icons/Close", {}, "Close"},
        {"-g-Icons/Close", QuarvelOptions::keepGroupedLayerNames, "Icons/Close"},
        {"Icons/Arrow/", {}, "Arrow"},
        {"/", {}, "/"},
        {"", {}, "Untitled"},
        {"-g-", QuarvelOptions::keepGroupedLayerNames, "Untitled"},
        {"Plain", {}, "Plain"},
    };
    for (const auto& testCase : cases) {
        auto layer = convert("bitmap", std::string(R"("name": ")") + testCase.name + "\"", testCase.options);
        EXPECT_EQ(layer->name, testCase.expected) << testCase.name;
    }
}

TEST(LayerFromSketch, LayerWithoutStyleIsUnblendedAndUnpainted) {
    // With no style the paint lists must be present but empty, not missing: each is compared with
    // an empty vector, which an unset optional would not equal.
    auto layer = convert("bitmap");
    EXPECT_EQ(layer->opacity, 1);
    EXPECT_EQ(layer->blendMode, ModelKit::BlendMode::normal);
    EXPECT_FALSE(layer->blur);
    EXPECT_EQ(layer->fills, std::vector<std::shared_ptr<ModelKit::Fill>>{});
    EXPECT_EQ(layer->borders, std::vector<std::shared_ptr<ModelKit::Border>>{});
    EXPECT_EQ(layer->shadows, std::vector<std::shared_ptr<ModelKit::Shadow>>{});
    EXPECT_FALSE(layer->isExportable);

    // A style that has context settings but no blend mode leaves the mode unset, unlike a layer
    // with no style at all, which gets normal.
    auto withoutBlendMode = convert("bitmap", R"("style": {"contextSettings": {"opacity": 0.5}})");
    EXPECT_FALSE(withoutBlendMode->blendMode);
}

TEST(LayerFromSketch, KeepsOnlyFillsThatPaint) {
    // Four fills go in: a disabled one, an enabled tint, one of type 4 and a gradient. The first
    // three are dropped, and the gradient stays even though its list of stops is empty.
    auto layer = convert("bitmap", R"("style": {"fills": [)" + fill(false) + ", " +
                                       fill(true, R"("contextSettings": {"opacity": 1}, "layeringType": 1)") +
                                       R"(, {"isEnabled": 1, "fillType": 4},
        {"isEnabled": 1, "fillType": 1, "gradient": {"gradientType": 0, "from": "{0, 0}", "to": "{1, 1}",
            "elipseLength": 0, "stops": []}}]})");
    // A fatal assertion is needed here, since calling front() on an empty list in the next check
    // would be undefined behaviour.
    ASSERT_EQ(layer->fills->size(), 1u);
    EXPECT_EQ(layer->fills->front()->kind->key(), ModelKit::Fill::Kind::Key::gradient);
}

TEST(LayerFromSketch, PutsEnabledOuterShadowsBeforeInnerOnes) {
    // The x offsets 1, 2 and 3 mark the shadows. The disabled one with 2 drops out, which leaves
    // the outer 1 followed by the inner 3.
    auto layer =
        convert("bitmap", R"("style": {"shadows": [)" + shadow("shadow", true, 1) + ", " + shadow("shadow", false, 2) +
                              R"(], "innerShadows": [)" + shadow("innerShadow", true, 3) + "]}");
    ASSERT_EQ(layer->shadows->size(), 2u);
    EXPECT_EQ(layer->shadows->at(0)->kind, ModelKit::Shadow::Kind::outer);
    EXPECT_EQ(layer->shadows->at(0)->x, 1);
    EXPECT_EQ(layer->shadows->at(1)->kind, ModelKit::Shadow::Kind::inner);
    EXPECT_EQ(layer->shadows->at(1)->x, 3);
}

TEST(LayerFromSketch, KeepsGaussianAndBackgroundBlursOnly) {
    struct Case {
        const char* blur;
        std::optional<ModelKit::Blur::Kind> kind;
    };
    // Types 0 and 3 are the ones that come through, and then only when enabled. The unknown type 9
    // decodes without an error and simply gives no blur.
    const Case cases[] = {
        {R"({"isEnabled": 1, "radius": 10, "type": 1})", std::nullopt},
        {R"({"isEnabled": 1, "radius": 10, "type": 2})", std::nullopt},
        {R"({"isEnabled": 0, "radius": 10, "type": 0})", std::nullopt},
        {R"({"isEnabled": 1, "radius": 10, "type": 9})", std::nullopt},
        {R"({"isEnabled": 1, "radius": 10, "type": 0})", ModelKit::Blur::Kind::gaussian},
        {R"({"isEnabled": 1, "radius": 10, "type": 3})", ModelKit::Blur::Kind::background},
    };
    for (const auto& testCase : cases) {
        auto layer = convert("bitmap", std::string(R"("style": {"blur": )") + testCase.blur + "}");
        EXPECT_EQ(layer->blur ? std::optional(layer->blur->kind) : std::nullopt,
                  testCase.kind ? std::optional(testCase.kind) : std::nullopt)
            << testCase.blur;
    }
}

TEST(LayerFromSketch, MapsAFlexLayout) {
    // Direction 1 becomes column, justification 5 space-between and alignment 0 min. No padding is
    // given, so all four sides come out as 0 and not as missing members.
    auto layer = convert("group", R"("layers": [], "groupLayout": {"_class": "MSImmutableFlexGroupLayout",
        "flexDirection": 1, "justifyContent": 5, "alignItems": 0, "allGuttersGap": 8})");
    ASSERT_TRUE(layer->layout);
    EXPECT_EQ(platform::json::encodeToText(layer->layout),
              R"({"direction":"column","padding":{"top":0,"right":0,"bottom":0,"left":0},"gap":8,)"
              R"("itemAlignment":"min","distribution":"space-between"})");
    // A freeform layout is recognised by its class name and gives no layout, although the group
    // does carry a groupLayout record.
    EXPECT_FALSE(
        convert("group", R"("layers": [], "groupLayout": {"_class": "MSImmutableFreeformGroupLayout"})")->layout);
}

TEST(LayerFromSketch, TakesCornerRadiiFromPointsOrStyle) {
    struct Case {
        const char* name;
        std::string layerClass;
        std::string members;
        double cornerRadius;
        std::optional<std::vector<double>> cornerRadii;
    };
    // Each character is one corner's radius, so radii here are limited to a single digit: "4040"
    // makes four points with 4, 0, 4 and 0. The check for '[' leaves out the comma before the
    // first point.
    auto points = [](const std::string& radii) {
        std::string text = R"("isClosed": true, "points": [)";
        for (char radius : radii) {
            text += std::string(text.back() == '[' ? "" : ", ") + R"({"cornerRadius": )" + radius + "}";
        }
        return text + "]";
    };
    auto styleRadii = [](const std::string& radii) { return R"("style": {"corners": {"radii": [)" + radii + "]}}"; };
    // The single radius is the value shared by the corners that are not zero, or 0 when those
    // differ; the separate radii appear only when the corners are not all equal. So 4, 0, 4, 0
    // gives 4 plus the list, while 4, 6, 4, 6 gives 0 plus the list. Points take precedence over
    // the style as soon as they are present, even when empty.
    const Case cases[] = {
        {"equal corners", "rectangle", points("4444"), 4, std::nullopt},
        {"zeros do not count", "rectangle", points("4040"), 4, std::vector<double>{4, 0, 4, 0}},
        {"differing corners", "rectangle", points("4646"), 0, std::vector<double>{4, 6, 4, 6}},
        {"a group's one radius", "group", R"("layers": [], )" + styleRadii("8"), 8, std::nullopt},
        {"a group's differing radii", "group", R"("layers": [], )" + styleRadii("8, 0, 8, 0"), 0,
         std::vector<double>{8, 0, 8, 0}},
        {"a group's equal radii", "group", R"("layers": [], )" + styleRadii("6, 6, 6, 6"), 6, std::nullopt},
        {"empty points win over the style", "group", R"("layers": [], "points": [], )" + styleRadii("1, 2, 3, 4"), 0,
         std::nullopt},
        {"a text has none", "text", R"("attributedString": {"string": "", "attributes": []}, )" + styleRadii("5"), 0,
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto layer = convert(testCase.layerClass, testCase.members);
        EXPECT_EQ(layer->cornerRadius, testCase.cornerRadius);
        // The four corners are flattened into a vector for comparison, clockwise from the top
        // left, which is also the order of the points and of the style's radii.
        std::optional<std::vector<double>> radii;
        if (layer->cornerRadii) {
            radii = {layer->cornerRadii->topLeft, layer->cornerRadii->topRight, layer->cornerRadii->bottomRight,
                     layer->cornerRadii->bottomLeft};
        }
        EXPECT_EQ(radii, testCase.cornerRadii);
    }
}

TEST(LayerFromSketch, ShapeGroupTakesTheRadiusCommonToItsPaths) {
    // The first path has radius 3 and the second is the parameter: 3 and 3 share a value, whereas
    // 3 and 5 do not and fall back to 0. Neither path states a class, so the decoder must accept
    // layers without one.
    auto shapeGroup = [](const char* second) {
        return convert("shapeGroup", std::string(R"("layers": [{"isClosed": true, "points": [{"cornerRadius": 3}]},
            {"isClosed": true, "points": [{"cornerRadius": )") +
                                         second + "}]}]");
    };
    EXPECT_EQ(shapeGroup("3")->cornerRadius, 3);
    EXPECT_EQ(shapeGroup("5")->cornerRadius, 0);
    EXPECT_FALSE(shapeGroup("3")->shapeType);
}

TEST(LayerFromSketch, GivesEachSketchKindItsDesignKind) {
    struct Case {
        const char* layerClass;
        std::string members;
        Kind::Key key;
        std::optional<ModelKit::Layer::ShapeType> shapeType;
    };
    // Classes with no counterpart of their own, even an unknown one, end up as plain shapes with
    // no shape type. Artboards, symbol masters and groups become groups.
    const Case cases[] = {
        {"oval", R"("isClosed": true)", Kind::Key::shape, ModelKit::Layer::ShapeType::ellipse},
        {"star", R"("isClosed": false)", Kind::Key::shape, std::nullopt},
        {"slice", "", Kind::Key::shape, std::nullopt},
        {"hotspot", "", Kind::Key::shape, std::nullopt},
        {"unknownClass", "", Kind::Key::shape, std::nullopt},
        {"artboard", R"("layers": [], "includeBackgroundColorInExport": 0)", Kind::Key::group, std::nullopt},
        {"symbolMaster", R"("symbolID": "S1", "layers": [], "includeBackgroundColorInExport": 0)", Kind::Key::group,
         std::nullopt},
        {"group", R"("layers": [])", Kind::Key::group, std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto layer = convert(testCase.layerClass, testCase.members);
        ASSERT_TRUE(layer->kind()) << testCase.layerClass;
        EXPECT_EQ(layer->kind()->key(), testCase.key) << testCase.layerClass;
        EXPECT_EQ(layer->shapeType, testCase.shapeType) << testCase.layerClass;
        // asGroup gives null for the shape cases, so these checks run for the containers alone. A
        // symbol master's symbolID must not turn up as the group's component identifier, which is
        // why that case is here.
        if (const auto* group = layer->kind()->asGroup()) {
            EXPECT_TRUE(group->layers.empty());
            EXPECT_FALSE(group->componentIdentifier);
        }
    }
}

std::string textMembers(const std::string& style) {
    // The second run has neither location nor length and must not lead to a styled range of its
    // own. The style fragment is appended as it is, so it has to bring its own leading comma.
    return R"("attributedString": {"string": "Hello", "attributes": [
        {"location": 0, "length": 5, "attributes": {
            "MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold", "size": 12}},
            "MSAttributedStringColorAttribute": {"red": 1, "green": 0, "blue": 0, "alpha": 1}}},
        {"attributes": {"MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold", "size": 12}}}}]})" +
           style;
}

TEST(LayerFromSketch, TextRunsKeepTheirColourUnlessAFillPaintsTheText) {
    struct Case {
        const char* name;
        std::string style;
        bool hasColor;
    };
    // An enabled fill takes the colour away from the runs even when it is a tint, although a tint
    // is not kept among the layer's fills. A disabled fill leaves the run's colour in place.
    const Case cases[] = {
        {"no style", "", true},
        {"no enabled fill", R"(, "style": {"fills": [)" + fill(false) + "]}", true},
        {"an enabled tint",
         R"(, "style": {"fills": [)" + fill(true, R"("contextSettings": {}, "layeringType": 1)") + "]}", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto layer = convert("text", textMembers(testCase.style));
        const auto* text = layer->kind()->asText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->content, "Hello");
        // The run without a range is skipped, which leaves the one covering all five characters of
        // "Hello".
        ASSERT_EQ(text->rangedTextStyles.size(), 1u);
        EXPECT_EQ(text->rangedTextStyles[0]->range, (platform::Range{0, 5}));
        EXPECT_EQ(text->rangedTextStyles[0]->textStyle->color() != nullptr, testCase.hasColor);
        EXPECT_EQ(layer->cornerRadius, 0);
    }
}

TEST(LayerFromSketch, TakesExportIdentifiersFromPlugins) {
    // The key is taken from the decoder's own constant, so the JSON follows if that constant
    // changes.
    const std::string tindrel = std::string(R"(")") +
                                QuarvelKit::LayerPluginUserInfo::CodingKeys::tindrelPrefix.data() +
                                R"(": {"exportIdentifier": "E1"})";
    const std::string detach =
        R"("com.sketch.detach": {"symbolInstance": {"do_objectID": "I1", "frame": {"x": 0, "y": 0, "width": 1,
        "height": 1}}})";
    struct Case {
        const char* name;
        std::string userInfo;
        QuarvelOptions options;
        std::optional<std::string> exportIdentifier;
        bool takesInstanceIdentifier;
    };
    // A Tindrel record supplies the export identifier and wins over a detach record. A detach
    // record alone makes the layer take over the instance's I1 and get a local export identifier.
    // In deterministic mode the export identifier becomes the fixed one in both cases, but I1 is
    // still kept.
    const Case cases[] = {
        {"Tindrel record", tindrel, {}, "E1", false},
        {"Tindrel record and detach record", tindrel + ", " + detach, {}, "E1", false},
        {"Tindrel record, deterministic", tindrel, deterministic, std::string(QuarvelOptions::deterministicIdentifier),
         false},
        {"detach record", detach, {}, std::nullopt, true},
        {"detach record, deterministic", detach, deterministic, std::string(QuarvelOptions::deterministicIdentifier),
         true},
        {"no record", "", {}, std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto layer = convert("bitmap", R"("userInfo": {)" + testCase.userInfo + "}", testCase.options);
        EXPECT_EQ(layer->sourceIdentifier, ModelKit::Identifier("L1"));
        if (testCase.takesInstanceIdentifier) {
            EXPECT_EQ(layer->identifier, ModelKit::Identifier("I1"));
            ASSERT_TRUE(layer->sketchExportIdentifier);
            EXPECT_TRUE(layer->sketchExportIdentifier->isLocal());
            // Outside deterministic mode the new export identifier is unpredictable, so the row
            // leaves it unset and the check above settles for its being local.
            if (testCase.exportIdentifier) {
                EXPECT_EQ(layer->sketchExportIdentifier->rawValue(), *testCase.exportIdentifier);
            }
            continue;
        }
        // This also runs for the deterministic row, so the fixed identifier has to count as local
        // too.
        EXPECT_TRUE(layer->identifier.isLocal());
        EXPECT_EQ(layer->sketchExportIdentifier ? std::optional(layer->sketchExportIdentifier->rawValue())
                                                : std::nullopt,
                  testCase.exportIdentifier);
    }
}

TEST(LayerFromSketch, AttachesTheSketchLayerToItsNodeOnly) {
    auto sketch = sketchLayer("bitmap");
    auto layer = QuarvelKit::makeLayer(sketch, {}, noFonts);
    // Shared pointers compare by address, so this demands the very object that was passed in and
    // not an equal copy.
    EXPECT_EQ(QuarvelKit::sketchLayer(*layer), sketch);

    // A layer decoded from design JSON never went through makeLayer, so asking for its Sketch
    // source must give null.
    auto decoded = platform::json::decodeText<std::shared_ptr<ModelKit::Layer>>(
        R"({"_id": "X", "name": "N", "sourceId": "S", "type": "shape", "opacity": 1, "rect": {"x": 0, "y": 0,
        "width": 1, "height": 1}})");
    EXPECT_FALSE(QuarvelKit::sketchLayer(*decoded));
}

} // namespace
