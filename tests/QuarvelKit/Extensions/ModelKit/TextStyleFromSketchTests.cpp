/*
 * Checks how a Sketch text style becomes a ModelKit one. Tests start from textStyle(), set the
 * fields they care about, pass the style to makeTextStyle with a colour flag, options and a font
 * provider, and look at either one accessor or the whole encoded JSON. The font provider matters
 * for variation settings, where values equal to the font's own defaults are dropped. The last test
 * goes through makeCandidateTextStyle, starting from a shared style decoded from JSON.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/ModelKit/CandidateTextStyleFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/TextStyleFromSketch.hpp"
#include "QuarvelKit/Support/FixedFontProvider.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using QuarvelKit::QuarvelOptions;
using QuarvelKitTests::axisTag;
using QuarvelKitTests::FixedFontProvider;
using SketchTextStyle = QuarvelKit::TextStyle;
using Settings = ModelKit::TextStyle::FontVariationSettings;

const FixedFontProvider noFonts;

// Sets the font and size and leaves the rest at its defaults, so a difference in the result comes
// from the field a test sets itself.
SketchTextStyle textStyle(const std::string& fontName = "Inter-Regular") {
    SketchTextStyle style;
    style.fontName = fontName;
    style.fontSize = 14;
    return style;
}

// Comparing the whole text also catches members that should have been left out, which checks on
// single accessors would miss.
std::string encoded(const std::shared_ptr<ModelKit::TextStyle>& style) {
    return platform::json::encodeToText(style);
}

TEST(TextStyleFromSketch, CopiesEveryField) {
    auto style = textStyle();
    // With roundColors the components are scaled to 255 and rounded: green 0.5 gives 127.5 and so
    // 128, blue 1 gives 255. Alpha is not scaled and stays 1.
    style.color = QuarvelKit::Color{"SW", std::nullopt, 0, 0.5, 1, 1};
    style.alignment = SketchTextStyle::Alignment::justify;
    style.verticalAlignment = SketchTextStyle::VerticalAlignment::bottom;
    style.lineHeight = 20;
    style.hyperlink = "https://example.com/";
    style.letterSpacing = 0.5;
    // The range has no member in the expected JSON, so it is set here to show that the encoded
    // style does not carry it.
    style.range = platform::Range{2, 3};
    style.paragraphSpacing = 6;
    style.underline = true;
    style.transform = SketchTextStyle::Transform::lowercase;
    auto mapped = QuarvelKit::makeTextStyle(style, true, QuarvelOptions::roundColors, noFonts);
    EXPECT_EQ(encoded(mapped),
              R"({"fontFace":"Inter-Regular","fontSize":14,"lineHeight":20,"letterSpacing":0.5,)"
              R"("color":{"sourceId":"SW","r":0,"g":128,"b":255,"a":1},"textAlign":"justify",)"
              R"("verticalAlignment":"bottom","paragraphSpacing":6,"textDecoration":{"underline":true},)"
              R"("textTransform":"lowercase","hyperlink":"https://example.com/"})");
}

// The third check asks for the colour of a style that has none, which must give no colour rather
// than a default one.
TEST(TextStyleFromSketch, KeepsTheColourOnlyWhenAskedTo) {
    auto colored = textStyle();
    colored.color = QuarvelKit::Color{std::nullopt, std::nullopt, 1, 0, 0, 1};
    EXPECT_TRUE(QuarvelKit::makeTextStyle(colored, true, {}, noFonts)->color());
    EXPECT_FALSE(QuarvelKit::makeTextStyle(colored, false, {}, noFonts)->color());
    EXPECT_FALSE(QuarvelKit::makeTextStyle(textStyle(), true, {}, noFonts)->color());
}

TEST(TextStyleFromSketch, MapsAlignmentsWithAndWithoutIgnoringLeft) {
    using Alignment = ModelKit::TextStyle::Alignment;
    struct Case {
        SketchTextStyle::Alignment alignment;
        std::optional<Alignment> plain;
        std::optional<Alignment> ignoringLeft;
    };
    // Natural maps to left, so ignoreLeftTextAlignment drops both of them, while the other three
    // alignments come through unchanged.
    const Case cases[] = {
        {SketchTextStyle::Alignment::left, Alignment::left, std::nullopt},
        {SketchTextStyle::Alignment::natural, Alignment::left, std::nullopt},
        {SketchTextStyle::Alignment::right, Alignment::right, Alignment::right},
        {SketchTextStyle::Alignment::center, Alignment::center, Alignment::center},
        {SketchTextStyle::Alignment::justify, Alignment::justify, Alignment::justify},
    };
    for (const auto& testCase : cases) {
        auto style = textStyle();
        style.alignment = testCase.alignment;
        EXPECT_EQ(QuarvelKit::makeTextStyle(style, true, {}, noFonts)->alignment(), testCase.plain);
        EXPECT_EQ(QuarvelKit::makeTextStyle(style, true, QuarvelOptions::ignoreLeftTextAlignment, noFonts)->alignment(),
                  testCase.ignoringLeft);
    }
}

TEST(TextStyleFromSketch, MakesADecorationOnlyFromWhatIsSet) {
    auto plain = textStyle();
    // A style with neither line set has no decoration at all, not an empty one.
    EXPECT_FALSE(QuarvelKit::makeTextStyle(plain, true, {}, noFonts)->textDecoration());

    auto struck = textStyle();
    struck.strikethrough = true;
    auto decoration = QuarvelKit::makeTextStyle(struck, true, {}, noFonts)->textDecoration();
    ASSERT_TRUE(decoration);
    EXPECT_EQ(decoration->isStrikethrough, true);
    EXPECT_FALSE(decoration->isUnderline);
}

TEST(TextStyleFromSketch, DropsVariationValuesThatEqualTheFontsDefaults) {
    // Three situations are needed: a font with two axes, a font that is known but has no axes,
    // and, by leaving it out, a font the provider does not know.
    FixedFontProvider fonts({
        {"Inter-Regular", FixedFontProvider::Axes{{axisTag("wght"), 400}, {axisTag("wdth"), 100}}},
        {"Static-Regular", std::nullopt},
    });
    // Variations are keyed by axis tags packed into 32 bits, as Sketch styles hold them; the
    // expected settings are keyed by the tag's text.
    struct Case {
        const char* name;
        std::string fontName;
        std::map<std::uint32_t, double> variations;
        Settings expected;
    };
    // A value is dropped only if the font has that axis and its default is close enough: 400.00005
    // counts as 400, but 400.001 is kept. Without a default to compare with, 400 stays even for
    // wght. Tag bytes become one character each, so 0x77E96874 gives w, é, h, t.
    const Case cases[] = {
        {"both at their defaults", "Inter-Regular", {{axisTag("wght"), 400}, {axisTag("wdth"), 100}}, {}},
        {"a weight away from it", "Inter-Regular", {{axisTag("wght"), 700}}, {{"wght", 700}}},
        {"within the tolerance", "Inter-Regular", {{axisTag("wght"), 400.00005}}, {}},
        {"beyond the tolerance", "Inter-Regular", {{axisTag("wght"), 400.001}}, {{"wght", 400.001}}},
        {"an axis the font lacks", "Inter-Regular", {{axisTag("opsz"), 14}}, {{"opsz", 14}}},
        {"an unknown font",
         "Missing-Regular",
         {{axisTag("wght"), 400}, {axisTag("wdth"), 100}},
         {{"wght", 400}, {"wdth", 100}}},
        {"a font without axes", "Static-Regular", {{axisTag("wght"), 400}}, {{"wght", 400}}},
        {"a short tag", "Inter-Regular", {{axisTag("wdh"), 1}}, {{"wdh", 1}}},
        {"a tag starting with a zero byte", "Inter-Regular", {{0x00776768, 2}}, {{"", 2}}},
        {"a byte beyond ASCII", "Inter-Regular", {{0x77E96874, 3}}, {{"w\u00E9ht", 3}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto style = textStyle(testCase.fontName);
        style.fontVariationSettings = testCase.variations;
        auto settings = QuarvelKit::makeTextStyle(style, true, {}, fonts)->fontVariationSettings();
        // The settings must be present even when each value was dropped, as in the first case,
        // where the result is an empty map. Only a style that never had variations gives none,
        // which the check after the loop covers.
        ASSERT_TRUE(settings);
        EXPECT_EQ(*settings, testCase.expected);
    }
    EXPECT_FALSE(QuarvelKit::makeTextStyle(textStyle(), true, {}, fonts)->fontVariationSettings());
}

// A provider that fails the test when asked: fonts are looked up only for values their axes could drop.
class UnaskedFontProvider final : public QuarvelKit::FontProvider {
public:
    std::optional<std::vector<VariationAxis>> variationAxes(std::string_view postScriptName) const override {
        // ADD_FAILURE does not stop the test, so the lookup still returns a value and the later
        // checks run too.
        ADD_FAILURE() << "looked up " << postScriptName;
        return std::nullopt;
    }
};

TEST(TextStyleFromSketch, EmptyVariationValuesStayEmptyWithoutLookingTheFontUp) {
    auto style = textStyle();
    // An empty map differs from an unset one: it must come out as present and empty, and there is
    // no value for which a font's defaults would matter.
    style.fontVariationSettings = std::map<std::uint32_t, double>{};
    auto settings = QuarvelKit::makeTextStyle(style, true, {}, UnaskedFontProvider())->fontVariationSettings();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->empty());
}

// Font name and size come from the font attribute of the encoded attributes. There is no flag for
// the colour here: a candidate style keeps it, as the expected JSON shows.
TEST(CandidateTextStyleFromSketch, NamesTheStyleAndKeepsItsColour) {
    auto shared = platform::json::decodeText<QuarvelKit::SharedTextStyle>(R"({"do_objectID": "TS-1", "name": "",
        "value": {"textStyle": {"encodedAttributes": {
            "MSAttributedStringFontAttribute": {"attributes": {"name": "Inter-Bold", "size": 20}},
            "MSAttributedStringColorAttribute": {"red": 0, "green": 0, "blue": 0, "alpha": 1}}}}})");
    auto candidate = QuarvelKit::makeCandidateTextStyle(shared, QuarvelOptions::ignoreLeftTextAlignment, noFonts);
    EXPECT_EQ(candidate.name, "Untitled");
    EXPECT_EQ(candidate.sourceIdentifier, ModelKit::Identifier("TS-1"));
    EXPECT_EQ(encoded(candidate.textStyle),
              R"({"fontFace":"Inter-Bold","fontSize":20,"color":{"r":0,"g":0,"b":0,"a":1}})");

    // Changing the decoded style in place is enough, since only the name differs in this second
    // check.
    shared.name = "Heading/Large";
    EXPECT_EQ(QuarvelKit::makeCandidateTextStyle(shared, {}, noFonts).name, "Heading/Large");
}

} // namespace
