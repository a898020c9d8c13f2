/*
 * Turns hand-written JSON into shared styles and swatches and checks which of them yield a colour,
 * and with what reference, name and channels. The builders return pieces of JSON text that nest in
 * one another, and `decodeText` parses them only at the level of a style or a document. The
 * functions under test either return one colour, null when there is none, or hand colours to a
 * callback, whose calls `added` gathers in a list. The JSON holds channels from 0 to 1 and the
 * results run from 0 to 255, while alpha keeps its scale.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Converter/ColorCandidates.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using QuarvelKit::Document;
using QuarvelKit::QuarvelOptions;
using QuarvelKit::SharedStyle;

namespace {

using Colors = std::vector<std::shared_ptr<ModelKit::Color>>;

// What a group of colours hands on, in order.
template <class Add> Colors added(Add addGroup) {
    Colors colors;
    // Colours are appended as the calls come, so an index into the result is the place in the
    // order of the calls, and no call at all gives an empty list.
    addGroup([&colors](std::shared_ptr<ModelKit::Color> color) { colors.push_back(std::move(color)); });
    return colors;
}

// An empty span resolves no reference, which suits the tests whose colours carry no `swatchID`.
const QuarvelKit::SwatchReferences noSwatches{std::span<const QuarvelKit::SharedSwatch>{}};

// An empty identifier leaves the `swatchID` member out altogether instead of writing an empty one,
// so the colour decodes as one without a reference.
std::string color(double red, double green, double blue, double alpha, const std::string& swatchIdentifier = "") {
    auto swatch = swatchIdentifier.empty() ? "" : fmt::format(R"(, "swatchID": "{}")", swatchIdentifier);
    return fmt::format(R"({{"_class": "color", "red": {}, "green": {}, "blue": {}, "alpha": {}{}}})", red, green, blue,
                       alpha, swatch);
}

// `paint` is finished colour JSON and goes in unquoted. The fill's opacity sits in its context
// settings, apart from the colour's alpha, so a case can set either to zero by itself.
std::string fill(const std::string& paint, bool isEnabled = true, double opacity = 1) {
    return R"({"_class": "fill", "isEnabled": )" + std::string(isEnabled ? "true" : "false") +
           R"(, "fillType": 0, "color": )" + paint + R"(, "contextSettings": {"opacity": )" + std::to_string(opacity) +
           R"(, "blendMode": 0}})";
}

std::string shadow(const std::string& shadowClass, bool isEnabled) {
    return R"({"_class": ")" + shadowClass + R"(", "isEnabled": )" + (isEnabled ? "true" : "false") +
           R"(, "offsetX": 0, "offsetY": 2, "blurRadius": 4, "spread": 0, "color": )" + color(0, 0, 0, 0.5) + "}";
}

std::string border(bool isEnabled) {
    return R"({"_class": "border", "isEnabled": )" + std::string(isEnabled ? "true" : "false") +
           R"(, "fillType": 0, "color": )" + color(0, 0, 0, 1) + R"(, "position": 0, "thickness": 1})";
}

const std::string red = fill(color(1, 0, 0, 1));

// A shared style named after its identifier, with the style members given after the context settings.
SharedStyle style(const std::string& identifier, const std::string& members, double opacity = 1, int blendMode = 0) {
    // `members` follows the closing brace of the context settings directly, so it has to be empty
    // or begin with a comma. An empty text gives a style without fills.
    return platform::json::decodeText<SharedStyle>(
        R"({"_class": "sharedStyle", "do_objectID": ")" + identifier + R"(", "name": ")" + identifier +
        R"(", "value": {"_class": "style", "contextSettings": {"opacity": )" + std::to_string(opacity) +
        R"(, "blendMode": )" + std::to_string(blendMode) + "}" + members + "}}");
}

std::string swatch(const std::string& identifier, const std::string& name, const std::string& value) {
    return R"({"_class": "swatch", "do_objectID": ")" + identifier + R"(", "name": ")" + name + R"(", "value": )" +
           value + "}";
}

// Own swatches OWN ("Primary"), TWIN (equal to OWN) and HEX (named after its colour); a library copy LOCAL of the
// library's REMOTE ("Brand").
Document swatchDocument() {
    return platform::json::decodeText<Document>(
        R"({"_class": "document", "do_objectID": "DOC", "sharedSwatches": {"objects": [)" +
        swatch("OWN", "1. Primary", color(0.5, 0.25, 1, 1)) + "," + swatch("TWIN", "Twin", color(0.5, 0.25, 1, 1)) +
        "," + swatch("HEX", "#FF0000", color(1, 0, 0, 1)) +
        R"(]}, "foreignSwatches": [{"libraryID": "LIB", "remoteSwatchID": "COPY[REMOTE]", "localSwatch": )" +
        swatch("LOCAL", "Brand", color(0, 0, 1, 0.5)) + "}]}");
}

// An empty optional demands that the colour has no reference or no name; it does not mean that the
// member goes unchecked.
struct Expected {
    std::optional<std::string> sourceIdentifier;
    std::optional<std::string> name;
    double red;
    double green;
    double blue;
    double alpha;
};

// On null, ASSERT_TRUE leaves this helper before the pointer is read, but only the helper: the
// calling test goes on with its next case. Numbers are compared exactly, so expected values have
// to be the rounded ones.
void expectColor(const std::shared_ptr<ModelKit::Color>& actual, const Expected& expected, const std::string& context) {
    ASSERT_TRUE(actual) << context;
    auto sourceIdentifier =
        actual->sourceIdentifier ? std::optional(actual->sourceIdentifier->rawValue()) : std::optional<std::string>();
    EXPECT_EQ(sourceIdentifier, expected.sourceIdentifier) << context;
    EXPECT_EQ(actual->name, expected.name) << context;
    EXPECT_EQ(actual->red, expected.red) << context;
    EXPECT_EQ(actual->green, expected.green) << context;
    EXPECT_EQ(actual->blue, expected.blue) << context;
    EXPECT_EQ(actual->alpha, expected.alpha) << context;
}

// A style counts when its only fill is an enabled, visible, plain colour, no border, shadow or
// blur is enabled and the blend mode is 0. Two fills rule a style out even when they are
// identical, and so does a blend mode number that is not known.
TEST(ColorCandidates, OnlyStylesThatPaintOnePlainColourAreCandidates) {
    const struct {
        std::string description;
        SharedStyle style;
        bool isCandidate;
    } cases[] = {
        {"one plain fill", style("S", R"(, "fills": [)" + red + "]"), true},
        {"disabled border, shadow and blur",
         style("S", R"(, "fills": [)" + red + R"(], "borders": [)" + border(false) + R"(], "shadows": [)" +
                        shadow("shadow", false) + R"(], "blur": {"isEnabled": false, "radius": 4})"),
         true},
        {"two fills", style("S", R"(, "fills": [)" + red + "," + red + "]"), false},
        {"no fill", style("S", ""), false},
        {"disabled fill", style("S", R"(, "fills": [)" + fill(color(1, 0, 0, 1), false) + "]"), false},
        {"transparent fill", style("S", R"(, "fills": [)" + fill(color(1, 0, 0, 1), true, 0) + "]"), false},
        {"transparent colour", style("S", R"(, "fills": [)" + fill(color(1, 0, 0, 0)) + "]"), false},
        {"gradient fill",
         style("S", R"(, "fills": [{"_class": "fill", "isEnabled": true, "fillType": 1,
             "gradient": {"gradientType": 0, "from": "{0, 0}", "to": "{1, 1}", "elipseLength": 0,
             "stops": [{"position": 0, "color": )" +
                        color(1, 0, 0, 1) + "}]}}]"),
         false},
        {"enabled border", style("S", R"(, "fills": [)" + red + R"(], "borders": [)" + border(true) + "]"), false},
        {"enabled shadow", style("S", R"(, "fills": [)" + red + R"(], "shadows": [)" + shadow("shadow", true) + "]"),
         false},
        {"enabled inner shadow",
         style("S", R"(, "fills": [)" + red + R"(], "innerShadows": [)" + shadow("innerShadow", true) + "]"), false},
        {"enabled blur", style("S", R"(, "fills": [)" + red + R"(], "blur": {"isEnabled": true, "radius": 4})"), false},
        {"multiply blend mode", style("S", R"(, "fills": [)" + red + "]", 1, 2), false},
        {"unknown blend mode", style("S", R"(, "fills": [)" + red + "]", 1, 99), false},
    };
    for (const auto& testCase : cases) {
        auto candidate = QuarvelKit::candidateColor(testCase.style, noSwatches, QuarvelOptions());
        EXPECT_EQ(candidate != nullptr, testCase.isCandidate) << testCase.description;
    }
}

// The swatch supplies the reference and the name but not the channels: OWN holds 0.5, 0.25 and 1,
// yet a fill referring to it still gives 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
TEST(ColorCandidates, CandidatesTakeTheSwatchTheyReferToOrTheStylesName) {
    // The list is kept in a variable of its own, so it outlives the temporary document that
    // `swatchDocument()` returns.
    auto swatchList = swatchDocument().allSwatches();
    QuarvelKit::SwatchReferences swatches(swatchList);
    auto fillOf = [](const std::string& swatchIdentifier) {
        return R"(, "fills": [)" + fill(color(0.2, 0.4, 0.6, 0.8, swatchIdentifier)) + "]";
    };
    // Swatches are found under the identifier they have in this document: LOCAL leads to "Brand"
    // and is handed on as REMOTE, while REMOTE itself finds nothing, so the style's name steps in
    // and the reference stays as it was. In the last case the style's opacity of 0.5 turns the
    // fill's alpha of 0.8 into 0.4.
    const struct {
        std::string description;
        SharedStyle style;
        Expected expected;
    } cases[] = {
        {"no swatch: the style's name", style("Plain", fillOf("")), {std::nullopt, "Plain", 51, 102, 153, 0.8}},
        {"own swatch", style("Plain", fillOf("OWN")), {"OWN", "Primary", 51, 102, 153, 0.8}},
        {"library copy: the library's identifier",
         style("Plain", fillOf("LOCAL")),
         {"REMOTE", "Brand", 51, 102, 153, 0.8}},
        {"swatch named after its colour leaves the colour unnamed",
         style("Plain", fillOf("HEX")),
         {"HEX", std::nullopt, 51, 102, 153, 0.8}},
        {"unknown swatch keeps the reference",
         style("Plain", fillOf("LIBRARY-ONLY")),
         {"LIBRARY-ONLY", "Plain", 51, 102, 153, 0.8}},
        {"the library's identifier is no reference",
         style("Plain", fillOf("REMOTE")),
         {"REMOTE", "Plain", 51, 102, 153, 0.8}},
        {"the style's opacity scales the alpha",
         style("Faded", fillOf(""), 0.5),
         {std::nullopt, "Faded", 51, 102, 153, 0.4}},
    };
    for (const auto& testCase : cases) {
        expectColor(QuarvelKit::candidateColor(testCase.style, swatches, QuarvelOptions()), testCase.expected,
                    testCase.description);
    }
}

// The middle style drops out through its enabled shadow and leaves no gap, so "Second" comes right
// after "First".
TEST(ColorCandidates, StyleListsKeepTheirCandidatesInOrder) {
    auto swatchList = swatchDocument().allSwatches();
    QuarvelKit::SwatchReferences swatches(swatchList);
    const std::vector<SharedStyle> styles = {
        style("First", R"(, "fills": [)" + red + "]"),
        style("Shadowed", R"(, "fills": [)" + red + R"(], "shadows": [)" + shadow("shadow", true) + "]"),
        style("Second", R"(, "fills": [)" + fill(color(0, 1, 0, 1)) + "]"),
    };
    auto colors = added(
        [&](const auto& add) { QuarvelKit::addCandidateColorsFromStyles(styles, swatches, QuarvelOptions(), add); });
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0]->name, "First");
    EXPECT_EQ(colors[1]->name, "Second");

    // The style's value holds nothing but fills, without context settings, and must still be a
    // candidate. Neither LOCAL-STYLE nor REMOTE-STYLE becomes the colour's reference.
    auto document = platform::json::decodeText<Document>(
        R"({"_class": "document", "do_objectID": "DOC", "foreignLayerStyles": [
            {"libraryID": "LIB", "remoteStyleID": "REMOTE-STYLE", "localSharedStyle": {"_class": "sharedStyle",
            "do_objectID": "LOCAL-STYLE", "name": "Library Red", "value": {"fills": [)" +
        red + "]}}}]}");
    auto foreignColors = added([&](const auto& add) {
        QuarvelKit::addCandidateColorsFromForeignStyles(document.foreignStyles, swatches, {}, add);
    });
    ASSERT_EQ(foreignColors.size(), 1u);
    expectColor(foreignColors[0], {std::nullopt, "Library Red", 255, 0, 0, 1}, "library style");
    EXPECT_TRUE(
        added([&](const auto& add) { QuarvelKit::addCandidateColorsFromStyles({}, swatches, {}, add); }).empty());
}

// TWIN stays although its channels equal those of OWN, so duplicates are not removed at this step.
// Without `roundColors` the products 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75 keep their
// fractions.
TEST(ColorCandidates, SwatchesGiveOneColourEachUnderTheirIdentifiers) {
    auto document = swatchDocument();
    auto colors = added([&](const auto& add) {
        QuarvelKit::addColorsFromSwatches(document.swatches, QuarvelOptions::deterministicOutput, add);
    });
    ASSERT_EQ(colors.size(), 3u);
    expectColor(colors[0], {"OWN", "Primary", 127.5, 63.75, 255, 1}, "own swatch");
    expectColor(colors[1], {"TWIN", "Twin", 127.5, 63.75, 255, 1}, "equal swatch stays");
    expectColor(colors[2], {"HEX", std::nullopt, 255, 0, 0, 1}, "swatch named after its colour");
    EXPECT_EQ(colors[0]->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);

    auto foreign = added([&](const auto& add) {
        QuarvelKit::addColorsFromForeignSwatches(document.foreignSwatches, QuarvelOptions::roundColors, add);
    });
    ASSERT_EQ(foreign.size(), 1u);
    expectColor(foreign[0], {"REMOTE", "Brand", 0, 0, 255, 0.5}, "library copy");
    // The fixed identifier belongs to `deterministicOutput` alone; with only `roundColors` set,
    // the colour must get another one.
    EXPECT_NE(foreign[0]->identifier.rawValue(), QuarvelOptions::deterministicIdentifier);
}

// Colour assets decode into the same `swatches` list but have no `do_objectID` here, so the
// `swatchID` of the colour inside is what remains as a reference. An empty asset name counts as no
// name.
TEST(ColorCandidates, SwatchesWithoutIdentifierKeepTheirColoursReference) {
    auto document = platform::json::decodeText<Document>(
        R"({"_class": "document", "do_objectID": "DOC", "assets": {"colorAssets": [
            {"name": "Named", "color": )" +
        color(1, 1, 1, 1, "REFERENCED") + R"(}, {"name": "", "color": )" + color(0, 0, 0, 1) + "}]}}");
    auto colors = added([&](const auto& add) { QuarvelKit::addColorsFromSwatches(document.swatches, {}, add); });
    ASSERT_EQ(colors.size(), 2u);
    expectColor(colors[0], {"REFERENCED", "Named", 255, 255, 255, 1}, "colour with a reference");
    expectColor(colors[1], {std::nullopt, std::nullopt, 0, 0, 0, 1}, "colour without one");
}

// The telling channel is 0.3 * 255 = 76.5: halves away from zero give 77, halves to even would
// give 76, whereas 127.5 becomes 128 either way. The channel 1.2 is held at 255 instead of
// reaching 306. Alpha is rounded to three decimals with both sets of options.
TEST(ColorCandidates, RoundingToWholeNumbersTakesHalvesAwayFromZero) {
    auto half = style("Half", R"(, "fills": [)" + fill(color(0.5, 0.3, 1.2, 0.12345)) + "]");
    expectColor(QuarvelKit::candidateColor(half, noSwatches, QuarvelOptions::roundColors),
                {std::nullopt, "Half", 128, 77, 255, 0.123}, "whole numbers");
    expectColor(QuarvelKit::candidateColor(half, noSwatches, {}), {std::nullopt, "Half", 127.5, 76.5, 255, 0.123},
                "three decimals");
}

} // namespace
