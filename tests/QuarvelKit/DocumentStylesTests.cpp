/*
 * Builds small Sketch documents as JSON text, converts them and checks the colours and text styles
 * that come out. The helpers nest: the text from color goes into swatch, solidStyle and textStyle,
 * objects wraps those in a list, and documentWith puts the lists beside the document's identifier
 * for ConversionFixture. A converter made from the fixture then answers colors or textStyles. The
 * tests cover where entries come from, their order, which duplicates are dropped, how font names
 * are adjusted, repeated calls and the byte budget.
 */
#include "QuarvelKit/Support/ConversionFixtures.hpp"

#include "Platform/Json/Writer.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using namespace QuarvelKitTests;
using QuarvelKit::QuarvelOptions;

// Channels are fractions from 0 to 1, as Sketch stores them; the converted colours are expected
// with r, g and b from 0 to 255 and alpha unchanged.
std::string color(double red, double green, double blue, double alpha, std::string_view swatchIdentifier = "") {
    // The fragment brings its own leading comma, so the object stays valid JSON both with a swatch
    // reference and without the member.
    auto swatch = swatchIdentifier.empty() ? std::string() : fmt::format(R"(, "swatchID": "{}")", swatchIdentifier);
    return fmt::format(R"({{"_class": "color", "red": {}, "green": {}, "blue": {}, "alpha": {}{}}})", red, green, blue,
                       alpha, swatch);
}

// The texts are pasted in without escaping: value must be a complete JSON object, and a name must
// not contain a quote or a backslash.
std::string swatch(std::string_view identifier, std::string_view name, const std::string& value) {
    return fmt::format(R"({{"_class": "swatch", "do_objectID": "{}", "name": "{}", "value": {}}})", identifier, name,
                       value);
}

// A layer style that paints one plain colour.
std::string solidStyle(std::string_view identifier, std::string_view name, const std::string& paint) {
    return fmt::format(R"({{"_class": "sharedStyle", "do_objectID": "{}", "name": "{}", "value": {{"_class": "style",
        "fills": [{{"_class": "fill", "isEnabled": true, "fillType": 0, "color": {},
        "contextSettings": {{"opacity": 1, "blendMode": 0}}}}], "contextSettings": {{"opacity": 1, "blendMode": 0}}}}}})",
                       identifier, name, paint);
}

std::string textStyle(std::string_view identifier, std::string_view name, std::string_view fontName,
                      const std::string& paint) {
    // Doubled braces are literal braces to fmt and single pairs are the arguments, so a change to
    // the nesting has to add or remove braces in twos.
    return fmt::format(R"({{"_class": "sharedStyle", "do_objectID": "{}", "name": "{}", "value": {{"textStyle": {{
        "encodedAttributes": {{"MSAttributedStringFontAttribute": {{"attributes": {{"name": "{}", "size": 16}}}},
        "MSAttributedStringColorAttribute": {}}}}}}}}})",
                       identifier, name, fontName, paint);
}

std::string objects(std::initializer_list<std::string> elements) {
    std::string joined;
    for (const auto& element : elements) {
        // The comma goes in front of every element but the first, which is recognised by the text
        // still being empty; an empty list gives {"objects": []}.
        joined += (joined.empty() ? "" : ",") + element;
    }
    return fmt::format(R"({{"objects": [{}]}})", joined);
}

std::string documentWith(std::string_view members) {
    // Returns bare members without enclosing braces, so callers pass "key": value pairs separated
    // by commas and not a whole object.
    return fmt::format(R"("do_objectID": "DOC", {})", members);
}

std::unique_ptr<QuarvelKit::Quarvel> converterOf(const ConversionFixture& fixture,
                                                 QuarvelOptions options = QuarvelOptions::deterministicOutput) {
    return fixture.converter(options);
}

TEST(DocumentStyles, ADocumentWithoutStylesHasNoColoursOrTextStyles) {
    ConversionFixture fixture({}, documentWith(R"("layerStyles": {"objects": []})"));
    auto converter = converterOf(fixture);
    EXPECT_TRUE(converter->colors().empty());
    EXPECT_TRUE(converter->textStyles().empty());
}

// Six colours are expected from eight candidates. Danger refers to swatch S1 and adds nothing. S2
// is named by its own hex code and does not appear under that name: the style Ink, with the same
// channels, supplies the name and stands second, without a sourceId. S3 has the channels of S1 but
// its own identifier, so both stay. Half differs from Ink by alpha alone, which is enough to keep
// it.
TEST(DocumentStyles, ColoursComeFromSwatchesLibrarySwatchesStylesAndLibraryStylesEachOnce) {
    // The local copy is called LS and the remote swatch RS; the expected list carries RS, so a
    // library swatch is identified by its remote identifier.
    auto foreignSwatch = fmt::format(R"({{"libraryID": "LIB", "remoteSwatchID": "RS", "localSwatch": {}}})",
                                     swatch("LS", "Sky", color(0, 0, 1, 1)));
    auto foreignStyle = fmt::format(R"({{"libraryID": "LIB", "remoteStyleID": "RST", "localSharedStyle": {}}})",
                                    solidStyle("LST", "Grass", color(0, 1, 0, 1)));
    ConversionFixture fixture(
        {}, documentWith(fmt::format(
                R"("sharedSwatches": {}, "layerStyles": {}, "foreignSwatches": [{}], "foreignLayerStyles": [{}])",
                objects({swatch("S1", "Red", color(1, 0, 0, 1)), swatch("S2", "#000000", color(0, 0, 0, 1)),
                         swatch("S3", "Also red", color(1, 0, 0, 1))}),
                objects({solidStyle("ST1", "Danger", color(1, 0, 0, 1, "S1")),
                         solidStyle("ST2", "Ink", color(0, 0, 0, 1)), solidStyle("ST3", "Half", color(0, 0, 0, 0.5))}),
                foreignSwatch, foreignStyle)));
    EXPECT_EQ(importJson(converterOf(fixture)->colors()),
              R"([{"sourceId":"S1","name":"Red","r":255,"g":0,"b":0,"a":1},)"
              R"({"name":"Ink","r":0,"g":0,"b":0,"a":1},)"
              R"({"sourceId":"S3","name":"Also red","r":255,"g":0,"b":0,"a":1},)"
              R"({"sourceId":"RS","name":"Sky","r":0,"g":0,"b":255,"a":1},)"
              R"({"name":"Half","r":0,"g":0,"b":0,"a":0.5},)"
              R"({"name":"Grass","r":0,"g":255,"b":0,"a":1}])");
    // With the library path option the library style's Grass drops out, while Sky from the library
    // swatch stays: the option affects styles and not swatches here.
    EXPECT_EQ(importJson(converterOf(fixture, QuarvelOptions::deterministicOutput |
                                                  QuarvelOptions::exportColorsAndTextStylesFromLibraryPaths)
                             ->colors()),
              R"([{"sourceId":"S1","name":"Red","r":255,"g":0,"b":0,"a":1},)"
              R"({"name":"Ink","r":0,"g":0,"b":0,"a":1},)"
              R"({"sourceId":"S3","name":"Also red","r":255,"g":0,"b":0,"a":1},)"
              R"({"sourceId":"RS","name":"Sky","r":0,"g":0,"b":255,"a":1},)"
              R"({"name":"Half","r":0,"g":0,"b":0,"a":0.5}])");
}

// The library copy comes first and goes by its remote identifier RT, not LT. Of the two document
// styles called T1 the first wins, so Inter-Light never shows up, and its empty name becomes
// "Untitled". The font reference turns Inter-Bold into InterDisplay-Bold: the family name without
// its space, then the part from the hyphen on.
TEST(DocumentStyles, TextStylesComeFromLibraryCopiesThenTheDocumentEachOnce) {
    auto foreignTextStyle = fmt::format(R"({{"libraryID": "LIB", "remoteStyleID": "RT", "localSharedStyle": {}}})",
                                        textStyle("LT", "Caption", "Inter-Regular", color(0, 0, 0, 1)));
    ConversionFixture fixture({}, documentWith(fmt::format(
                                      R"("sharedSwatches": {}, "layerTextStyles": {}, "foreignTextStyles": [{}],
                "fontReferences": [{{"fontFamilyName": "Inter Display", "postscriptNames": ["Inter-Bold"]}}])",
                                      objects({swatch("W1", "Ink", color(0.1, 0.1, 0.1, 1))}),
                                      objects({textStyle("T1", "", "Inter-Bold", color(0.1, 0.1, 0.1, 1, "W1")),
                                               textStyle("T1", "Duplicate", "Inter-Light", color(0, 0, 0, 1))}),
                                      foreignTextStyle)));
    auto candidates = converterOf(fixture)->textStyles();
    // The size is asserted and not just expected, because the lines below index into the list and
    // would read past its end if it were shorter.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].name, "Caption");
    EXPECT_EQ(candidates[0].sourceIdentifier, ModelKit::Identifier("RT"));
    EXPECT_EQ(candidates[0].textStyle->fontName(), "Inter-Regular");
    EXPECT_EQ(candidates[1].name, "Untitled");
    EXPECT_EQ(candidates[1].sourceIdentifier, ModelKit::Identifier("T1"));
    EXPECT_EQ(candidates[1].textStyle->fontName(), "InterDisplay-Bold");
    ASSERT_TRUE(candidates[1].textStyle->color());
    // The style's colour has no name of its own; "Ink" and W1 reach it through the swatchID in its
    // JSON.
    EXPECT_EQ(candidates[1].textStyle->color()->name, "Ink");
    EXPECT_EQ(candidates[1].textStyle->color()->sourceIdentifier, ModelKit::Identifier("W1"));

    // The same fixture with the library path option loses the library copy, so T1 is the one entry
    // left.
    auto ownOnly = converterOf(fixture, QuarvelOptions::deterministicOutput |
                                            QuarvelOptions::exportColorsAndTextStylesFromLibraryPaths)
                       ->textStyles();
    ASSERT_EQ(ownOnly.size(), 1u);
    EXPECT_EQ(ownOnly[0].sourceIdentifier, ModelKit::Identifier("T1"));
}

// Where font names collide an adjusted name can be adjusted again: each text style's font name is adjusted once
// more for every text style that joins the list after it; a dropped duplicate does not count.
TEST(DocumentStyles, FontNamesAreAdjustedAgainForEveryTextStyleThatFollows) {
    // The references form a chain: Inter-Bold, InterDisplay-Bold, BrandFace-Bold, Final-Bold. T1
    // is adjusted when it joins and again for T2 and T3, three steps to Final-Bold; T2 takes two
    // steps to BrandFace-Bold. If the dropped T2 counted, the kept one would take a third step and
    // end at Final-Bold too. Plain is in no reference and stays as it is.
    ConversionFixture fixture({}, documentWith(fmt::format(
                                      R"("layerTextStyles": {}, "fontReferences": [
                {{"fontFamilyName": "Inter Display", "postscriptNames": ["Inter-Bold"]}},
                {{"fontFamilyName": "Brand Face", "postscriptNames": ["InterDisplay-Bold"]}},
                {{"fontFamilyName": "Final", "postscriptNames": ["BrandFace-Bold"]}}])",
                                      objects({textStyle("T1", "First", "Inter-Bold", color(0, 0, 0, 1)),
                                               textStyle("T2", "Second", "Inter-Bold", color(0, 0, 0, 1)),
                                               textStyle("T2", "Dropped", "Inter-Bold", color(0, 0, 0, 1)),
                                               textStyle("T3", "Third", "Plain", color(0, 0, 0, 1))}))));
    auto candidates = converterOf(fixture)->textStyles();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].textStyle->fontName(), "Final-Bold");
    EXPECT_EQ(candidates[1].textStyle->fontName(), "BrandFace-Bold");
    EXPECT_EQ(candidates[2].textStyle->fontName(), "Plain");
}

TEST(DocumentStyles, RepeatedCallsGiveTheSameValues) {
    ConversionFixture fixture(
        {page("P1", artboard("A", {0, 0, 10, 10}, ""))},
        documentWith(fmt::format(R"("sharedSwatches": {})", objects({swatch("S1", "Red", color(1, 0, 0, 1))}))));
    // One converter serves all three calls, since the test is about state kept between them:
    // converting the artboard in the middle must not add to or reorder the colours.
    auto converter = converterOf(fixture);
    auto before = importJson(converter->colors());
    converter->versionCollectionsAndVirtualComponents({"A"}, std::nullopt, std::nullopt);
    EXPECT_EQ(importJson(converter->colors()), before);
}

} // namespace

// Fifty text styles that all take one name of 10,000 characters, from the swatch their colour refers to or the family
// their font belongs to, would hold and write 500 KB: building the list stops as its budget of 100 KB is passed. Layer
// styles whose colours all refer to that swatch are one colour, which is held and charged once.
TEST(DocumentStyles, StylesThatShareALongNameAreChargedToTheBudgetOfTheirList) {
    constexpr std::size_t budget = 100'000;
    const std::string longName(10'000, 'n');
    auto longSwatch = fmt::format(R"("sharedSwatches": {})", objects({swatch("SW", longName, color(0, 0, 0, 1))}));
    // Does the work of objects for a list made in a loop, as an initializer_list needs its
    // elements written out; style is any callable that turns an index into the JSON of one style.
    auto styles = [](const auto& style) {
        std::string joined;
        for (int index = 0; index < 50; ++index) {
            joined += (index ? "," : "") + style(index);
        }
        return fmt::format(R"({{"objects": [{}]}})", joined);
    };
    // Red rises by one step of 255 per index, so the fifty colours differ in their channels and
    // have just the swatch SW in common.
    auto distinctColour = [](int index) { return color(index / 255.0, 0, 0, 1, "SW"); };
    // isColors selects which of the two lists is built, and isRefused tells whether building it
    // must run over the budget.
    const struct {
        std::string name;
        std::string document;
        bool isColors;
        bool isRefused;
    } cases[] = {
        {"text styles take the swatch's name", longSwatch + R"(, "layerTextStyles": )" + styles([&](int index) {
                                                   return textStyle("T" + std::to_string(index), "Text", "Inter-Bold",
                                                                    distinctColour(index));
                                               }),
         false, true},
        {"text styles take the family's name",
         R"("fontReferences": [{"fontFamilyName": ")" + longName + R"(", "postscriptNames": ["Inter-Bold"]}],
             "layerTextStyles": )" +
             styles([&](int index) {
                 // The colour names no swatch here, so the long family name, which each style's
                 // adjusted font name takes in, is the one large text.
                 return textStyle("T" + std::to_string(index), "Text", "Inter-Bold", color(0, 0, 0, 1));
             }),
         false, true},
        {"layer styles of distinct channels that name one swatch keep it once",
         longSwatch + R"(, "layerStyles": )" +
             styles([&](int index) { return solidStyle("L" + std::to_string(index), "Fill", distinctColour(index)); }),
         true, false},
        {"layer styles of one colour keep it once", longSwatch + R"(, "layerStyles": )" + styles([&](int index) {
                                                        // Equal channels and the same swatch: with the case
                                                        // above, this shows that the result is one colour
                                                        // whether or not the channels match.
                                                        return solidStyle("L" + std::to_string(index), "Fill",
                                                                          color(0, 0, 0, 1, "SW"));
                                                    }),
         true, false},
    };
    for (const auto& testCase : cases) {
        ConversionFixture fixture({}, documentWith(testCase.document));
        auto converter = converterOf(fixture);
        // Both branches go through importJson because the two lists have different element types
        // and a conditional expression needs one common type.
        auto build = [&](std::size_t bytes) {
            return testCase.isColors ? importJson(converter->colors(bytes)) : importJson(converter->textStyles(bytes));
        };
        if (testCase.isRefused) {
            EXPECT_THROW(build(budget), platform::json::TextLimitError) << testCase.name;
            // Building again without a practical limit shows that the document itself converts and
            // that the budget alone caused the refusal; it also uses the same converter after a
            // build that threw.
            EXPECT_NO_THROW(build(std::numeric_limits<std::size_t>::max())) << testCase.name;
        } else {
            // Calls colors directly, which fits because both cases that are not refused have
            // isColors set. The single entry holds one name of 10,000 characters, well inside the
            // budget of 100,000 bytes.
            EXPECT_EQ(converter->colors(budget).size(), 1u) << testCase.name;
        }
    }
}
