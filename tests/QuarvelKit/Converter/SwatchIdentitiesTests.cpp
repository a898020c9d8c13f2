/*
 * Colours that refer to a swatch are checked here for taking over its identifier and name, first
 * one by one and then inside a decoded layer. Small JSON builders make a fixture document whose
 * own swatches and library copies partly share an identifier, and a SwatchReferences built over it
 * answers the lookups. Single colours go through colorWithSwatchIdentity, while whole layers go
 * through applySwatchIdentities and are read back by fill, border, shadow and text run. The last
 * test compares buffer addresses to show that a name is shared and not copied.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Converter/SwatchIdentities.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using QuarvelKit::Color;
using QuarvelKit::Document;
using QuarvelKit::Layer;
using QuarvelKitTests::colorJson;
using QuarvelKitTests::decodeLayer;
using QuarvelKitTests::fillJson;
using QuarvelKitTests::layerJson;
using QuarvelKitTests::styleMember;

namespace {

// Both arguments go into the JSON unescaped, so they must not contain quotes or backslashes. The
// value is the same grey for each swatch, which differs from the channels that color() sets.
std::string swatchJson(const std::string& identifier, const std::string& name) {
    return R"({"_class": "swatch", "do_objectID": ")" + identifier + R"(", "name": ")" + name + R"(", "value": )" +
           colorJson(0.5, 0.5, 0.5, 1) + "}";
}

// Colours refer to such a swatch by localIdentifier; remoteIdentifier only matters for the
// identifier they end up with.
std::string foreignSwatchJson(const std::string& localIdentifier, const std::string& remoteIdentifier,
                              const std::string& name) {
    return R"({"_class": "MSImmutableForeignSwatch", "libraryID": "LIB", "remoteSwatchID": ")" + remoteIdentifier +
           R"(", "localSwatch": )" + swatchJson(localIdentifier, name) + "}";
}

// The document's own swatches OWN and HEX (named after its colour), and library copies under LOCAL, and under OWN
// again.
Document document() {
    // HEX has the same grey value as OWN, so it is the form of its name that makes the name drop
    // out, not a match with the value. The second OWN must lose to the document's own swatch: if
    // it won, the expected name "Primary" would come out as "Copy".
    return platform::json::decodeText<Document>(
        R"({"_class": "document", "do_objectID": "DOC", "sharedSwatches": {"objects": [)" +
        swatchJson("OWN", "1. Primary") + "," + swatchJson("HEX", "#FF0000") + R"(]}, "foreignSwatches": [)" +
        foreignSwatchJson("LOCAL", "REMOTE-COPY[LIBRARY-SWATCH]", "Brand") + "," +
        foreignSwatchJson("OWN", "[SHADOWED]", "Copy") + "]}");
}

// Four different channel values, so that a swapped channel or one overwritten with the swatch's
// 0.5 shows up.
Color color(std::optional<std::string> sourceIdentifier, std::optional<std::string> name = std::nullopt) {
    return Color{std::move(sourceIdentifier), std::move(name), 0.1, 0.2, 0.3, 0.4};
}

// The document sits in a named local so that it lives through the whole mapping. The layer is a
// copy that is changed in place and returned.
Layer layerWithSwatchIdentities(Layer layer) {
    auto swatches = document();
    QuarvelKit::applySwatchIdentities(layer, QuarvelKit::SwatchReferences(swatches));
    return layer;
}

} // namespace

TEST(SwatchIdentities, ColoursTakeTheIdentityOfTheSwatchTheyReferTo) {
    auto swatchDocument = document();
    QuarvelKit::SwatchReferences swatches(swatchDocument);
    // The expected name is what the colour holds afterwards: std::nullopt demands that an earlier
    // name such as "Old" is cleared, while a colour without a matching swatch keeps "Kept".
    const struct {
        std::string name;
        Color color;
        // For LOCAL this is the bracketed part of the remote identifier:
        // "REMOTE-COPY[LIBRARY-SWATCH]" gives "LIBRARY-SWATCH".
        std::optional<std::string> sourceIdentifier;
        std::optional<std::string> swatchName;
    } cases[] = {
        {"own swatch, numbering dropped", color("OWN"), "OWN", "Primary"},
        {"library copy under the library's identifier", color("LOCAL"), "LIBRARY-SWATCH", "Brand"},
        {"swatch named after its colour leaves the name empty", color("HEX", "Old"), "HEX", std::nullopt},
        {"no matching swatch", color("NONE", "Kept"), "NONE", "Kept"},
        {"no swatch at all", color(std::nullopt, "Kept"), std::nullopt, "Kept"},
    };
    for (const auto& testCase : cases) {
        auto mapped = QuarvelKit::colorWithSwatchIdentity(testCase.color, swatches);
        EXPECT_EQ(mapped.sourceIdentifier, testCase.sourceIdentifier) << testCase.name;
        EXPECT_EQ(mapped.name, testCase.swatchName) << testCase.name;
        // The channels stay the colour's own. Taking them from the swatch would give 0.5 here.
        EXPECT_EQ(mapped.red, 0.1) << testCase.name;
        EXPECT_EQ(mapped.alpha, 0.4) << testCase.name;
    }
}

TEST(SwatchIdentities, SolidFillsBordersAndTextRunsAreMappedFromTheirSwatchIds) {
    auto gradientFill = R"({"_class": "fill", "isEnabled": true, "fillType": 1, "gradient": {"gradientType": 0,
        "from": "{0, 0}", "to": "{1, 1}", "elipseLength": 0, "stops": [{"position": 0, "color": )" +
                        colorJson(1, 1, 1, 1, "OWN") + "}]}}";
    // One style with a solid fill, a gradient, a border and a shadow, each referring to a swatch,
    // so that a single pass shows which of them are mapped.
    auto style =
        styleMember(1, R"(, "fills": [)" + fillJson(colorJson(1, 0, 0, 1, "LOCAL")) + "," + gradientFill +
                           R"(], "borders": [{"_class": "border", "isEnabled": true, "fillType": 0, "color": )" +
                           colorJson(0, 0, 0, 1, "OWN") + R"(, "position": 0, "thickness": 1}],
               "shadows": [{"_class": "shadow", "isEnabled": true, "offsetX": 0, "offsetY": 0, "blurRadius": 1,
               "spread": 0, "color": )" +
                           colorJson(0, 0, 0, 1, "OWN") + "}]");
    auto runs = R"(, "attributedString": {"string": "a", "attributes": [{"location": 0, "length": 1, "attributes": {
        "MSAttributedStringFontAttribute": {"attributes": {"name": "Inter", "size": 12}},
        "MSAttributedStringColorAttribute": )" +
                colorJson(0, 0, 0, 1, "LOCAL") + "}}]}";
    auto layer = layerWithSwatchIdentities(decodeLayer(layerJson("T", "text", runs + style)));

    const auto& fills = layer.style->fills;
    EXPECT_EQ(fills[0].kind->color()->sourceIdentifier, "LIBRARY-SWATCH");
    EXPECT_EQ(fills[0].kind->color()->name, "Brand");
    EXPECT_EQ(fills[1].kind->gradient()->stops[0].color.sourceIdentifier, "OWN");
    // The stop still refers to OWN but gets no name: colours inside gradients are left as decoded,
    // and so is the shadow's colour below.
    EXPECT_FALSE(fills[1].kind->gradient()->stops[0].color.name);
    EXPECT_EQ(layer.style->borders[0].fill.kind->color()->name, "Primary");
    EXPECT_FALSE(layer.style->shadows[0].color.name);
    const auto& textStyles = std::get<Layer::Kind::Text>(layer.kind->value).textStyles;
    EXPECT_EQ(textStyles[0].color->sourceIdentifier, "LIBRARY-SWATCH");
    EXPECT_EQ(textStyles[0].color->name, "Brand");
}

// There is no style member in this JSON, so the mapping of text runs must not depend on the layer
// having a style.
TEST(SwatchIdentities, TextRunsAreMappedAlsoWithoutAStyle) {
    auto runs = R"(, "attributedString": {"string": "a", "attributes": [{"location": 0, "length": 1, "attributes": {
        "MSAttributedStringFontAttribute": {"attributes": {"name": "Inter", "size": 12}},
        "MSAttributedStringColorAttribute": )" +
                colorJson(0, 0, 0, 1, "OWN") + "}}]}";
    auto layer = layerWithSwatchIdentities(decodeLayer(layerJson("T", "text", runs)));
    EXPECT_EQ(std::get<Layer::Kind::Text>(layer.kind->value).textStyles[0].color->name, "Primary");
}

// A swatch's name is held once, however many colours take it: a long name that the colour of every layer repeats
// would otherwise be held once per layer twice over, in the adjusted layer's colour and in the design layer's.
TEST(SwatchIdentities, ColoursThatTakeASwatchShareItsName) {
    auto swatchDocument = document();
    QuarvelKit::SwatchReferences swatches(swatchDocument);
    auto first = QuarvelKit::colorWithSwatchIdentity(color("OWN"), swatches);
    auto second = QuarvelKit::colorWithSwatchIdentity(color("OWN"), swatches);
    auto designColor = QuarvelKit::makeColor(first, {});
    // Stops the test before the names are dereferenced, which would be undefined for an empty
    // optional.
    ASSERT_TRUE(first.name && second.name && designColor->name);
    // Comparing the text would also pass for two copies; equal data pointers prove one shared
    // buffer.
    EXPECT_EQ(first.name->data(), second.name->data());
    EXPECT_EQ(designColor->name->data(), first.name->data());
}
