/*
 * Checks the look-ups that turn identifiers of layer styles, text styles and artboards into names,
 * and font names into adjusted ones. Each fixture writes an unpacked document with its pages,
 * loads it as a Source, and the tests build a NameIndex on that source. Duplicate identifiers,
 * library copies and supplied artboard names are planted on purpose, so the expected values show
 * which entry wins. Some tests compare text addresses as well, to see that repeated look-ups share
 * one string.
 */
#include "QuarvelKit/Converter/NameIndex.hpp"

#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Support/ConversionFixtures.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace QuarvelKitTests;
using QuarvelKit::DocumentKind;
using QuarvelKit::Path;
using QuarvelKit::Source;

// One word in two Unicode spellings: C3 A9 is a single accented letter, while CC 81 is a combining
// accent after a plain e. They are canonically equal but 5 and 6 bytes long, so a bytewise
// comparison would not match them.
const std::string precomposed = "Caf\xC3\xA9";
const std::string decomposed = "Cafe\xCC\x81";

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

// Loads one document in which identifiers and fonts are listed more than once, with an artboard
// name supplied from outside for A2 only.
class NameIndexTests : public testing::Test {
protected:
    NameIndexTests() {
        // The seven placeholders are filled from left to right: three layer styles, one library
        // copy, two text styles, one library copy. S1, T1 and the font Inter-Bold are each listed
        // twice under different names, so a look-up has to choose.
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
        // F1 and G1 are both groups and differ in groupBehavior, which decides whether a group
        // counts as an artboard. A2 has a name in the page too, which must lose to the supplied
        // one.
        document_.writePage("P1.json",
                            page("P1", artboard("A1", {0, 0, 10, 10}, "") + "," +
                                           group("F1", {20, 0, 10, 10}, "", R"(, "groupBehavior": 1)") + "," +
                                           group("G1", {40, 0, 10, 10}, "") + "," +
                                           artboard("A2", {60, 0, 10, 10}, "", R"(, "name": "Supplied too")")));
        auto path = QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), document_.sketchFile(),
                                           document_.directory(), QuarvelKit::Path::Page::identifiers({"P1"}));
        // The files have to be written before this call, which builds the source from them.
        source_ = QuarvelKit::Source::make(*path, QuarvelKit::Source::ArtboardNamesByIdentifier{{"A2", "Supplied"}});
    }

    UnpackedDocument document_;
    std::shared_ptr<const QuarvelKit::Source> source_;
};

// The first of two equal identifiers wins, so S1 gives "Fill" and T1 gives "Body". The accented
// style is stored precomposed and asked for decomposed.
TEST_F(NameIndexTests, FindsTheFirstNameListedUnderCanonicallyEqualIdentifiers) {
    QuarvelKit::NameIndex index(*source_);
    // A library copy of a layer style answers to both the library's identifier RS and its own LS.
    // T1 is a text style and so is unknown here.
    const std::vector<std::pair<std::string, std::optional<std::string>>> layerStyles = {
        {"S1", "Fill"}, {decomposed, "Accented"}, {"RS", "Copy"}, {"LS", "Copy"}, {"T1", std::nullopt}};
    for (const auto& [identifier, name] : layerStyles) {
        EXPECT_EQ(index.layerStyleName(identifier), name) << identifier;
    }
    // Text styles are stricter: the copy is found by RT but not by its own identifier LT.
    const std::vector<std::pair<std::string, std::optional<std::string>>> textStyles = {
        {"T1", "Body"}, {"RT", "Caption"}, {"LT", std::nullopt}, {"S1", std::nullopt}};
    for (const auto& [identifier, name] : textStyles) {
        EXPECT_EQ(index.textStyleName(identifier), name) << identifier;
    }
    // A1 and F1 take their names from the page, A2 takes the supplied one, and the group G1 has
    // none.
    const std::vector<std::pair<std::string, std::optional<std::string>>> artboards = {
        {"A1", "A1"}, {"F1", "F1"}, {"G1", std::nullopt}, {"A2", "Supplied"}, {"Z", std::nullopt}};
    for (const auto& [identifier, name] : artboards) {
        EXPECT_EQ(index.artboardName(identifier), name) << identifier;
    }
}

// A style's name is held once, however many layers of the style take it: each look-up shares the index's text.
TEST_F(NameIndexTests, LayersOfAStyleShareItsName) {
    QuarvelKit::NameIndex index(*source_);
    auto first = index.layerStyleName("S1");
    auto again = index.layerStyleName("S1");
    auto text = index.textStyleName("T1");
    auto textAgain = index.textStyleName("T1");
    // The optionals are dereferenced below, so a missing name has to end the test here.
    ASSERT_TRUE(first && again && text && textAgain);
    // Equal addresses mean the same stored characters; a fresh copy for each call would have equal
    // text at another address.
    EXPECT_EQ(first->data(), again->data());
    EXPECT_EQ(text->data(), textAgain->data());
}

// The adjusted name is the family name without its space, followed by the part of the font name
// from the hyphen on: "Inter Display" and Inter-Bold give InterDisplay-Bold. The second reference
// lists Inter-Bold too, but does not turn it into Other-Bold. Fonts that no reference lists give
// nullopt.
TEST_F(NameIndexTests, AdjustsFontNamesByTheFirstReferenceThatListsTheFont) {
    QuarvelKit::NameIndex index(*source_);
    const std::vector<std::pair<std::string, std::optional<std::string>>> fonts = {{"Inter-Bold", "InterDisplay-Bold"},
                                                                                   {"Mono-Light", "Other-Light"},
                                                                                   {"Inter", std::nullopt},
                                                                                   {"Unknown-Bold", std::nullopt}};
    for (const auto& [fontName, adjusted] : fonts) {
        auto style = ModelKit::TextStyle::make({.fontName = fontName, .fontSize = 12});
        EXPECT_EQ(index.adjustedFontName(*style), adjusted) << fontName;
    }
}

const std::string sharedTextStyleValue = R"({"textStyle": {"encodedAttributes": {"MSAttributedStringFontAttribute":
    {"attributes": {"name": "Inter-Bold", "size": 20}}}, "verticalAlignment": 0}})";

// The value is left empty because a layer style's name can be looked up without any style content.
std::string sharedStyle(const std::string& identifier, const std::string& name) {
    return R"({"_class": "sharedStyle", "do_objectID": ")" + identifier + R"(", "name": ")" + name +
           R"(", "value": {}})";
}

// Unlike the layer style above, this one carries a font, as the value of a text style.
std::string sharedTextStyle(const std::string& identifier, const std::string& name) {
    return R"({"_class": "sharedStyle", "do_objectID": ")" + identifier + R"(", "name": ")" + name + R"(", "value": )" +
           sharedTextStyleValue + "}";
}

// Pairs the library's identifier for a style with the local copy, which has an identifier of its
// own. The tests ask for both.
std::string foreign(const std::string& remoteIdentifier, const std::string& localCopy) {
    return R"({"libraryID": "LIB", "remoteStyleID": ")" + remoteIdentifier + R"(", "localSharedStyle": )" + localCopy +
           "}";
}

// Own styles S1 and SHARED; library copies LOCAL-S (library REMOTE-S) and LOCAL-2 (library SHARED). Own text style
// T1; a library copy LOCAL-T of the library's REMOTE-T.
std::string styledDocument() {
    // REMOTE-S is written as X[REMOTE-S] but found under the bracketed part alone, while REMOTE-T
    // is written and found bare. The library's SHARED collides with the document's own style, so
    // the copy "Shadowed" can be reached only as LOCAL-2.
    return R"({"_class": "document", "do_objectID": "DOC", "layerStyles": {"objects": [)" + sharedStyle("S1", "Card") +
           "," + sharedStyle("SHARED", "Own") + R"(]}, "foreignLayerStyles": [)" +
           foreign("X[REMOTE-S]", sharedStyle("LOCAL-S", "Library Card")) + "," +
           foreign("SHARED", sharedStyle("LOCAL-2", "Shadowed")) + R"(], "layerTextStyles": {"objects": [)" +
           sharedTextStyle("T1", "Body") + R"(]}, "foreignTextStyles": [)" +
           foreign("REMOTE-T", sharedTextStyle("LOCAL-T", "Library Heading")) + "]}";
}

// Loads the styled document with a single empty page, since style names come from the document and
// not from layers.
class StyleNames : public testing::Test {
protected:
    StyleNames() {
        files_.writeDocument(styledDocument());
        files_.writePage("P1.json", R"({"_class": "page", "do_objectID": "P1", "name": "Page", "layers": []})");
        auto path = Path::make(DocumentKind::normal(), files_.sketchFile(), files_.directory(), Path::Page::all());
        source_ = Source::make(*path, std::nullopt);
    }

    std::shared_ptr<const Source> source_;

private:
    UnpackedDocument files_;
};

// Own styles are preferred, so SHARED gives "Own" and not "Shadowed". The comparison is
// case-sensitive, as s1 finds nothing, and the text style T1 stays invisible to this look-up.
TEST_F(StyleNames, LayerStyleNamesComeFromOwnStylesThenFromLibraryCopiesByEitherIdentifier) {
    QuarvelKit::NameIndex names(*source_);
    const struct {
        std::string identifier;
        std::optional<std::string> expected;
    } cases[] = {
        {"S1", "Card"},          {"SHARED", "Own"},    {"LOCAL-S", "Library Card"}, {"REMOTE-S", "Library Card"},
        {"LOCAL-2", "Shadowed"}, {"s1", std::nullopt}, {"T1", std::nullopt},        {"NONE", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(names.layerStyleName(testCase.identifier), testCase.expected) << testCase.identifier;
    }
}

// LOCAL-T finds nothing, whereas LOCAL-S does in the layer style test. Merging the two look-ups
// would break one of these expectations.
TEST_F(StyleNames, TextStyleNamesMatchLibraryCopiesOnlyByTheLibrarysIdentifier) {
    QuarvelKit::NameIndex names(*source_);
    const struct {
        std::string identifier;
        std::optional<std::string> expected;
    } cases[] = {
        {"T1", "Body"},
        {"REMOTE-T", "Library Heading"},
        {"LOCAL-T", std::nullopt},
        {"S1", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(names.textStyleName(testCase.identifier), testCase.expected) << testCase.identifier;
    }
}

// The extra members are pasted directly after the frame, so a non-empty string has to begin with a
// comma.
std::string namedLayer(const std::string& identifier, const std::string& name, const std::string& layerClass,
                       const std::string& members) {
    return R"({"_class": ")" + layerClass + R"(", "do_objectID": ")" + identifier + R"(", "name": ")" + name +
           R"(", "isVisible": true, "isFlippedHorizontal": false, "isFlippedVertical": false,
           "frame": {"x": 0, "y": 0, "width": 10, "height": 10})" +
           members + "}";
}

std::string namedArtboard(const std::string& identifier, const std::string& name) {
    return namedLayer(identifier, name, "artboard", R"(, "layers": [], "includeBackgroundColorInExport": false)");
}

// The behavior number is what separates the groups in the tests: 1 and 2 are found as artboards, 0
// is not.
std::string namedGroup(const std::string& identifier, const std::string& name, int behavior,
                       const std::string& layers = "") {
    return namedLayer(identifier, name, "group",
                      R"(, "groupBehavior": )" + std::to_string(behavior) + R"(, "layers": [)" + layers + "]");
}

// Puts a comma before each layer but the first, so two layers give "a,b" and an empty list leaves
// an empty array.
std::string pageOf(const std::string& identifier, const std::vector<std::string>& layers) {
    std::string list;
    for (const auto& element : layers) {
        list += (list.empty() ? "" : ",") + element;
    }
    return R"({"_class": "page", "do_objectID": ")" + identifier + R"(", "name": "Page", "layers": [)" + list + "]}";
}

// Offers two pages with artboards, groups, a symbol master and a text layer. The source is made
// per test, because the tests differ in the names they supply.
class ArtboardNames : public testing::Test {
protected:
    ArtboardNames() {
        files_.writeDocument(R"({"_class": "document", "do_objectID": "DOC"})");
        auto master = namedLayer("MASTER", "Master", "symbolMaster",
                                 R"(, "symbolID": "S", "includeBackgroundColorInExport": false, "layers": [])");
        // The artboard NESTED sits inside a plain group, which tests that the search does not
        // descend into groups.
        auto holder = namedGroup("HOLDER", "Holder", 0, namedArtboard("NESTED", "Nested"));
        files_.writePage("P1.json", pageOf("P1", {namedArtboard("A1", "Home"), namedGroup("FRAME", "Frame", 1),
                                                  namedGroup("GRAPHIC", "Graphic", 2), namedGroup("PLAIN", "Plain", 0),
                                                  holder, master, namedLayer("TEXT", "Text", "text", "")}));
        // A1 appears on both pages under different names, so the result shows which page is
        // consulted first.
        files_.writePage("P2.json", pageOf("P2", {namedArtboard("A1", "Later"), namedArtboard("A2", "Second")}));
    }

    // Passing nullopt means that no names were supplied; an empty map is also accepted and leads
    // to the page's name in the same way.
    std::shared_ptr<const Source> source(std::optional<Source::ArtboardNamesByIdentifier> names) const {
        auto path = Path::make(DocumentKind::normal(), files_.sketchFile(), files_.directory(), Path::Page::all());
        return Source::make(*path, std::move(names));
    }

private:
    UnpackedDocument files_;
};

// A1 gives "Home" from the first page, not "Later" from the second. Groups with behavior 1 or 2
// count, while the plain group, the nested artboard, the symbol master and the text layer do not.
TEST_F(ArtboardNames, OnlyTopLevelArtboardsAndFrameOrGraphicGroupsAreFound) {
    auto document = source(std::nullopt);
    const struct {
        std::string identifier;
        std::optional<std::string> expected;
    } cases[] = {
        {"A1", "Home"},           {"A2", "Second"},        {"FRAME", "Frame"},
        {"GRAPHIC", "Graphic"},   {"PLAIN", std::nullopt}, {"NESTED", std::nullopt},
        {"MASTER", std::nullopt}, {"TEXT", std::nullopt},  {"NONE", std::nullopt},
    };
    QuarvelKit::NameIndex names(*document);
    for (const auto& testCase : cases) {
        EXPECT_EQ(names.artboardName(testCase.identifier), testCase.expected) << testCase.identifier;
    }
}

// GONE is on neither page and still gets its supplied name, so supplied entries are not checked
// against the pages. A2 has no supplied entry and falls back to its page.
TEST_F(ArtboardNames, SuppliedNamesWinAndFallBackToThePages) {
    auto supplied = source(Source::ArtboardNamesByIdentifier{{"A1", "Supplied"}, {"GONE", "Elsewhere"}});
    QuarvelKit::NameIndex names(*supplied);
    EXPECT_EQ(names.artboardName("A1"), "Supplied");
    EXPECT_EQ(names.artboardName("GONE"), "Elsewhere");
    EXPECT_EQ(names.artboardName("A2"), "Second");
    // The temporary source lives until the end of the full expression, which covers both the index
    // and its look-up.
    EXPECT_EQ(QuarvelKit::NameIndex(*source(Source::ArtboardNamesByIdentifier{})).artboardName("A1"), "Home");
}

// Every link to a screen names it: each lookup hands on the one text held for the name, supplied or found.
TEST_F(ArtboardNames, LinksToAScreenShareItsName) {
    auto supplied = source(Source::ArtboardNamesByIdentifier{{"A1", "Supplied"}});
    QuarvelKit::NameIndex names(*supplied);
    // A1 has a supplied name and A2 one from its page, so sharing is checked for both origins.
    for (const std::string identifier : {"A1", "A2"}) {
        EXPECT_EQ(names.artboardName(identifier)->data(), names.artboardName(identifier)->data()) << identifier;
    }
}

} // namespace
