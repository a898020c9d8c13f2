/*
 * Checks that name lookups through a NameIndex agree with the free functions that search the
 * document directly. The fixture writes an unpacked document with one page, loads it as a Source,
 * and the tests build an index over that Source. Lookups are compared twice, with a literal and
 * with the free function, so a failure shows whether the two ways disagree or share a wrong
 * answer. The data has repeated identifiers, library copies and supplied artboard names, where a
 * keyed index could easily differ from a search.
 */
#include "QuarvelKit/Converter/NameIndex.hpp"

#include "QuarvelKit/Converter/Names.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Support/ConversionFixtures.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using namespace QuarvelKitTests;

// Both strings display as the same word, but this one ends in U+00E9 and the next in a plain e
// followed by the combining accent U+0301. A style is stored under the first and looked up by the
// second, so comparing identifiers byte by byte would miss it.
const std::string precomposed = "Caf\xC3\xA9";
const std::string decomposed = "Cafe\xCC\x81";

// Doubled braces come out of fmt as single literal ones; the two plain pairs take the identifier
// and the name.
std::string style(std::string_view identifier, std::string_view name) {
    return fmt::format(R"({{"do_objectID": "{}", "name": "{}", "value": {{"contextSettings": {{"opacity": 1,
        "blendMode": 0}}}}}})",
                       identifier, name);
}

std::string textStyle(std::string_view identifier, std::string_view name) {
    return fmt::format(R"({{"do_objectID": "{}", "name": "{}", "value": {{"textStyle": {{"encodedAttributes":
        {{"MSAttributedStringFontAttribute": {{"attributes": {{"name": "Inter", "size": 12}}}}}}}}}}}})",
                       identifier, name);
}

class NameIndexTests : public testing::Test {
protected:
    // S1 and T1 are each written twice with different names, and Inter-Bold is listed by two font
    // references, so that the tests can tell which entry wins. The files have to be written before
    // the Source is made from their directory.
    NameIndexTests() {
        document_.writeDocument(fmt::format(
            R"({{"do_objectID": "DOC",
            "layerStyles": {{"objects": [{}, {}, {}]}},
            "foreignLayerStyles": [{{"libraryID": "L", "remoteStyleID": "RS", "localSharedStyle": {}}}],
            "layerTextStyles": {{"objects": [{}, {}]}},
            "foreignTextStyles": [{{"libraryID": "L", "remoteStyleID": "RT", "localSharedStyle": {}}}],
            "fontReferences": [{{"fontFamilyName": "Inter Display", "postscriptNames": ["Inter-Bold"]}},
                               {{"fontFamilyName": "Other", "postscriptNames": ["Inter-Bold", "Mono-Light"]}}]}})",
            style("S1", "Fill"), style("S1", "Second fill"), style(precomposed, "Accented"), style("LS", "Copy"),
            textStyle("T1", "Body"), textStyle("T1", "Second body"), textStyle("LT", "Caption")));
        // F1 is given groupBehavior 1 and G1 is not, which is what separates a group that has an
        // artboard name from one that has none. A2 has a name of its own that must lose to the
        // supplied one.
        document_.writePage("P1.json",
                            page("P1", artboard("A1", {0, 0, 10, 10}, "") + "," +
                                           group("F1", {20, 0, 10, 10}, "", R"(, "groupBehavior": 1)") + "," +
                                           group("G1", {40, 0, 10, 10}, "") + "," +
                                           artboard("A2", {60, 0, 10, 10}, "", R"(, "name": "Supplied too")")));
        auto path = QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), document_.sketchFile(),
                                           document_.directory(), QuarvelKit::Path::Page::identifiers({"P1"}));
        source_ = QuarvelKit::Source::make(*path, QuarvelKit::Source::ArtboardNamesByIdentifier{{"A2", "Supplied"}});
    }

    UnpackedDocument document_;
    std::shared_ptr<const QuarvelKit::Source> source_;
};

TEST_F(NameIndexTests, FindsWhatTheScanningLookupsFind) {
    QuarvelKit::NameIndex index(*source_);
    const auto& document = source_->document();
    // S1 gives the first of its two entries. The library copy is reached by its remote identifier
    // RS as well as its local LS, and T1 finds nothing because text styles are kept apart from
    // layer styles.
    const std::vector<std::pair<std::string, std::optional<std::string>>> layerStyles = {
        {"S1", "Fill"}, {decomposed, "Accented"}, {"RS", "Copy"}, {"LS", "Copy"}, {"T1", std::nullopt}};
    for (const auto& [identifier, name] : layerStyles) {
        EXPECT_EQ(index.layerStyleName(identifier), name) << identifier;
        EXPECT_EQ(index.layerStyleName(identifier), QuarvelKit::layerStyleName(identifier, document)) << identifier;
    }
    // Unlike layer styles, a text style's library copy answers to the remote RT but not to the
    // local LT.
    const std::vector<std::pair<std::string, std::optional<std::string>>> textStyles = {
        {"T1", "Body"}, {"RT", "Caption"}, {"LT", std::nullopt}, {"S1", std::nullopt}};
    for (const auto& [identifier, name] : textStyles) {
        EXPECT_EQ(index.textStyleName(identifier), name) << identifier;
        EXPECT_EQ(index.textStyleName(identifier), QuarvelKit::textStyleName(identifier, document)) << identifier;
    }
    const std::vector<std::pair<std::string, std::optional<std::string>>> artboards = {
        {"A1", "A1"}, {"F1", "F1"}, {"G1", std::nullopt}, {"A2", "Supplied"}, {"Z", std::nullopt}};
    for (const auto& [identifier, name] : artboards) {
        EXPECT_EQ(index.artboardName(identifier), name) << identifier;
        EXPECT_EQ(index.artboardName(identifier), QuarvelKit::artboardName(identifier, *source_)) << identifier;
    }
}

TEST_F(NameIndexTests, AdjustsFontNamesByTheFirstReferenceThatListsTheFont) {
    QuarvelKit::NameIndex index(*source_);
    // Inter-Bold appears under Inter Display and Other, and the earlier reference decides: the
    // blank is dropped from the family and the weight is kept, giving InterDisplay-Bold.
    const std::vector<std::pair<std::string, std::optional<std::string>>> fonts = {{"Inter-Bold", "InterDisplay-Bold"},
                                                                                   {"Mono-Light", "Other-Light"},
                                                                                   {"Inter", std::nullopt},
                                                                                   {"Unknown-Bold", std::nullopt}};
    for (const auto& [fontName, adjusted] : fonts) {
        auto style = ModelKit::TextStyle::make({.fontName = fontName, .fontSize = 12});
        EXPECT_EQ(index.adjustedFontName(*style), adjusted) << fontName;
        EXPECT_EQ(index.adjustedFontName(*style),
                  QuarvelKit::adjustedFontName(*style, source_->document().fontReferences))
            << fontName;
    }
}

} // namespace
