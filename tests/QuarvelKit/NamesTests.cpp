/*
 * Pins down how names are found for shared styles and artboards, how font names are rebuilt from
 * font references, and how a layer's name becomes the name of a collection. Small string builders
 * assemble JSON, which is either decoded straight into a Document or written to disk and loaded as
 * a Source when pages are needed. Most tests then run a table of inputs and expected results,
 * where an empty optional means that nothing was found. The tables concentrate on precedence
 * between sources of a name and on boundary input.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Converter/Names.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using QuarvelKit::Document;
using QuarvelKit::DocumentKind;
using QuarvelKit::FontReference;
using QuarvelKit::Layer;
using QuarvelKit::Path;
using QuarvelKit::Source;

namespace {

// Shared by the text styles below, which need a font attribute in their value where a layer style
// makes do with an empty object.
const std::string textStyleValue = R"({"textStyle": {"encodedAttributes": {"MSAttributedStringFontAttribute":
    {"attributes": {"name": "Inter-Bold", "size": 20}}}, "verticalAlignment": 0}})";

std::string sharedStyle(const std::string& identifier, const std::string& name) {
    return R"({"_class": "sharedStyle", "do_objectID": ")" + identifier + R"(", "name": ")" + name +
           R"(", "value": {}})";
}

std::string sharedTextStyle(const std::string& identifier, const std::string& name) {
    return R"({"_class": "sharedStyle", "do_objectID": ")" + identifier + R"(", "name": ")" + name + R"(", "value": )" +
           textStyleValue + "}";
}

// The local copy is inserted as raw JSON without quotes, so it has to be a complete object such as
// sharedStyle or sharedTextStyle returns.
std::string foreign(const std::string& remoteIdentifier, const std::string& localCopy) {
    return R"({"libraryID": "LIB", "remoteStyleID": ")" + remoteIdentifier + R"(", "localSharedStyle": )" + localCopy +
           "}";
}

// Own styles S1 and SHARED; library copies LOCAL-S (library REMOTE-S) and LOCAL-2 (library SHARED). Own text style
// T1; a library copy LOCAL-T of the library's REMOTE-T.
Document styledDocument() {
    // The first library copy stores its remote identifier as X[REMOTE-S], while the lookup test
    // asks for the bare REMOTE-S, so the part in brackets has to match by itself.
    return platform::json::decodeText<Document>(
        R"({"_class": "document", "do_objectID": "DOC", "layerStyles": {"objects": [)" + sharedStyle("S1", "Card") +
        "," + sharedStyle("SHARED", "Own") + R"(]}, "foreignLayerStyles": [)" +
        foreign("X[REMOTE-S]", sharedStyle("LOCAL-S", "Library Card")) + "," +
        foreign("SHARED", sharedStyle("LOCAL-2", "Shadowed")) + R"(], "layerTextStyles": {"objects": [)" +
        sharedTextStyle("T1", "Body") + R"(]}, "foreignTextStyles": [)" +
        foreign("REMOTE-T", sharedTextStyle("LOCAL-T", "Library Heading")) + "]}");
}

TEST(Names, LayerStyleNamesComeFromOwnStylesThenFromLibraryCopiesByEitherIdentifier) {
    auto document = styledDocument();
    // SHARED is both an own style and the remote identifier of a library copy; the own style wins,
    // and the copy can still be reached as LOCAL-2. The lower-case s1 finds nothing, so case
    // matters, and T1 is a text style and stays invisible here.
    const struct {
        std::string identifier;
        std::optional<std::string> expected;
    } cases[] = {
        {"S1", "Card"},          {"SHARED", "Own"},    {"LOCAL-S", "Library Card"}, {"REMOTE-S", "Library Card"},
        {"LOCAL-2", "Shadowed"}, {"s1", std::nullopt}, {"T1", std::nullopt},        {"NONE", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::layerStyleName(testCase.identifier, document), testCase.expected) << testCase.identifier;
    }
}

TEST(Names, TextStyleNamesMatchLibraryCopiesOnlyByTheLibrarysIdentifier) {
    auto document = styledDocument();
    // LOCAL-T is the case that differs from layer styles, where the local identifier of a copy is
    // accepted too.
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
        EXPECT_EQ(QuarvelKit::textStyleName(testCase.identifier, document), testCase.expected) << testCase.identifier;
    }
}

// The members are pasted directly after the frame, so they must be empty or start with a comma;
// otherwise the JSON is malformed.
std::string layer(const std::string& identifier, const std::string& name, const std::string& layerClass,
                  const std::string& members) {
    return R"({"_class": ")" + layerClass + R"(", "do_objectID": ")" + identifier + R"(", "name": ")" + name +
           R"(", "isVisible": true, "isFlippedHorizontal": false, "isFlippedVertical": false,
           "frame": {"x": 0, "y": 0, "width": 10, "height": 10})" +
           members + "}";
}

std::string artboard(const std::string& identifier, const std::string& name) {
    return layer(identifier, name, "artboard", R"(, "layers": [], "includeBackgroundColorInExport": false)");
}

// The nested layers are given as JSON objects already joined by commas, without the surrounding
// brackets. An empty string yields an empty list.
std::string group(const std::string& identifier, const std::string& name, int behavior,
                  const std::string& layers = "") {
    return layer(identifier, name, "group",
                 R"(, "groupBehavior": )" + std::to_string(behavior) + R"(, "layers": [)" + layers + "]");
}

// The comma goes in front of every element but the first, so an empty vector gives an empty layer
// list rather than a stray comma.
std::string page(const std::string& identifier, const std::vector<std::string>& layers) {
    std::string list;
    for (const auto& element : layers) {
        list += (list.empty() ? "" : ",") + element;
    }
    return R"({"_class": "page", "do_objectID": ")" + identifier + R"(", "name": "Page", "layers": [)" + list + "]}";
}

// Writes two pages that both contain A1, named Home on the first and Later on the second, so the
// tests can see which page wins. The first page also holds layers that must not count as
// artboards: a plain group, an artboard nested in a group, a symbol master and a text layer.
class ArtboardNames : public testing::Test {
protected:
    ArtboardNames() {
        files_.writeDocument(R"({"_class": "document", "do_objectID": "DOC"})");
        auto master = layer("MASTER", "Master", "symbolMaster",
                            R"(, "symbolID": "S", "includeBackgroundColorInExport": false, "layers": [])");
        files_.writePage("P1.json", page("P1", {artboard("A1", "Home"), group("FRAME", "Frame", 1),
                                                group("GRAPHIC", "Graphic", 2), group("PLAIN", "Plain", 0),
                                                group("HOLDER", "Holder", 0, artboard("NESTED", "Nested")), master,
                                                layer("TEXT", "Text", "text", "")}));
        files_.writePage("P2.json", page("P2", {artboard("A1", "Later"), artboard("A2", "Second")}));
    }

    // Loads the written files anew on each call, so tests can vary the supplied names over the
    // same pages. An empty optional means no names were supplied at all, which is distinct from
    // supplying an empty map.
    std::shared_ptr<const Source> source(std::optional<Source::ArtboardNamesByIdentifier> names) const {
        auto path = Path::make(DocumentKind::normal(), files_.sketchFile(), files_.directory(), Path::Page::all());
        return Source::make(*path, std::move(names));
    }

private:
    QuarvelKitTests::UnpackedDocument files_;
};

TEST_F(ArtboardNames, OnlyTopLevelArtboardsAndFrameOrGraphicGroupsAreFound) {
    auto document = source(std::nullopt);
    // Groups with behaviour 1 or 2 count like artboards, behaviour 0 does not. NESTED is a real
    // artboard, yet it sits inside HOLDER and is not found, so the search must not descend into
    // groups.
    const struct {
        std::string identifier;
        std::optional<std::string> expected;
    } cases[] = {
        {"A1", "Home"},           {"A2", "Second"},        {"FRAME", "Frame"},
        {"GRAPHIC", "Graphic"},   {"PLAIN", std::nullopt}, {"NESTED", std::nullopt},
        {"MASTER", std::nullopt}, {"TEXT", std::nullopt},  {"NONE", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::artboardName(testCase.identifier, *document), testCase.expected) << testCase.identifier;
    }
}

TEST_F(ArtboardNames, SuppliedNamesWinAndFallBackToThePages) {
    // GONE is on neither page, which shows that a supplied name needs no matching layer. A2 is
    // missing from the map and falls back to its page.
    auto supplied = source(Source::ArtboardNamesByIdentifier{{"A1", "Supplied"}, {"GONE", "Elsewhere"}});
    EXPECT_EQ(QuarvelKit::artboardName("A1", *supplied), "Supplied");
    EXPECT_EQ(QuarvelKit::artboardName("GONE", *supplied), "Elsewhere");
    EXPECT_EQ(QuarvelKit::artboardName("A2", *supplied), "Second");
    // An empty map must act like no map: A1 is again found on the first page.
    EXPECT_EQ(QuarvelKit::artboardName("A1", *source(Source::ArtboardNamesByIdentifier{})), "Home");
}

std::shared_ptr<ModelKit::TextStyle> textStyle(std::string fontName) {
    return ModelKit::TextStyle::make({.fontName = std::move(fontName), .fontSize = 12});
}

TEST(Names, FontNamesBecomeFamilyWithoutBlanksAndWeight) {
    // The result joins the family without its blanks to the text from the last hyphen onwards.
    // Foo-Bar-Baz under Foo Bar therefore becomes FooBar-Baz, and Foo- under Foo Sans keeps its
    // bare hyphen as FooSans-. Helvetica is listed but has no hyphen, and Inter-Bold is not
    // listed, so both give nothing.
    const std::vector<FontReference> references = {
        {"Inter", {"Inter-Regular"}}, {"SF Pro Text", {"SFProText-Regular", "SFProText-Semibold"}},
        {"Foo Bar", {"Foo-Bar-Baz"}}, {"Foo Sans", {"Foo-"}},
        {"Helvetica", {"Helvetica"}},
    };
    const struct {
        std::string fontName;
        std::optional<std::string> expected;
    } cases[] = {
        {"SFProText-Semibold", "SFProText-Semibold"}, {"Foo-Bar-Baz", "FooBar-Baz"}, {"Foo-", "FooSans-"},
        {"Inter-Regular", "Inter-Regular"},           {"Helvetica", std::nullopt},   {"Inter-Bold", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::adjustedFontName(*textStyle(testCase.fontName), references), testCase.expected)
            << testCase.fontName;
    }
}

TEST(Names, AdjustingAFontNameChangesOnlyListedFonts) {
    const std::vector<FontReference> references = {{"Open Sans", {"OpenSans-Bold"}}};
    auto listed = textStyle("OpenSans-Bold");
    auto unlisted = textStyle("Inter-Bold");
    // The return value reports a real change, not a match: OpenSans-Bold is listed, but rebuilding
    // it gives the same text, so the answer is false just as for the unlisted font.
    EXPECT_FALSE(QuarvelKit::adjustFontName(*listed, references));
    EXPECT_FALSE(QuarvelKit::adjustFontName(*unlisted, references));
    EXPECT_EQ(listed->fontName(), "OpenSans-Bold");
    EXPECT_EQ(unlisted->fontName(), "Inter-Bold");

    // Here the listed name has an extra hyphen, so rebuilding changes it and the style itself is
    // updated in place.
    auto spaced = textStyle("Open-Sans-Bold");
    EXPECT_TRUE(QuarvelKit::adjustFontName(*spaced, std::vector<FontReference>{{"Open Sans", {"Open-Sans-Bold"}}}));
    EXPECT_EQ(spaced->fontName(), "OpenSans-Bold");
}

// Leaves the other fields of the layer at their defaults, since these tests vary nothing but the
// name.
Layer named(std::string name) {
    Layer layer;
    layer.name = std::move(name);
    return layer;
}

TEST(Names, CollectionNamesDropTheGroupingPrefixAndKeepTheLastPathComponentWhenAsked) {
    // The prefix is removed before the path is split: -g-Icons/Arrow gives Arrow, but in
    // Icons/-g-Arrow the marker is not at the start and survives in the last component. Nothing
    // left over becomes Untitled. A trailing slash is ignored, so Icons/ gives Icons, while a name
    // made of slashes alone gives a single slash.
    const struct {
        std::string name;
        bool usingLastPathComponent;
        std::string expected;
    } cases[] = {
        {"-g-Header", false, "Header"},
        {"-g-", false, "Untitled"},
        {"", false, "Untitled"},
        {"Header-g-", false, "Header-g-"},
        {"Icons/Arrow/Left", true, "Left"},
        {"Icons/Arrow/Left", false, "Icons/Arrow/Left"},
        {"-g-Icons/Arrow", true, "Arrow"},
        {"Icons/-g-Arrow", true, "-g-Arrow"},
        {"Icons/", true, "Icons"},
        {"//", true, "/"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::versionCollectionName(named(testCase.name), testCase.usingLastPathComponent),
                  testCase.expected)
            << testCase.name;
    }
}

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int index = 0; index < count; ++index) {
        result += text;
    }
    return result;
}

// The limit counts UTF-16 units although the strings are UTF-8. The emoji takes four bytes and two
// units, the accented letter two bytes and one unit, the euro sign three bytes and one unit. With
// 99 letters before it the emoji would end at unit 101, so it is dropped whole and 99 units
// remain; with 98 it ends exactly at 100 and stays. Sixty emoji are 120 units and are cut to
// fifty.
TEST(Names, CollectionNamesAreCutToAHundredUtf16UnitsBetweenCharacters) {
    const std::string hundred(100, 'a');
    const std::string grinning = "\xF0\x9F\x98\x80";
    const std::string accent = "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    const struct {
        std::string description;
        std::string name;
        std::string expected;
    } cases[] = {
        {"long ASCII name", std::string(150, 'a'), hundred},
        {"exactly a hundred units", hundred, hundred},
        {"pair across the limit is left out", std::string(99, 'a') + grinning, std::string(99, 'a')},
        {"pair across the limit with more after it", std::string(99, 'a') + grinning + "tail", std::string(99, 'a')},
        {"pair ending at the limit stays", std::string(98, 'a') + grinning + "b", std::string(98, 'a') + grinning},
        {"only pairs", repeated(grinning, 60), repeated(grinning, 50)},
        {"two- and three-byte characters count one unit each", std::string(60, 'a') + accent + euro + hundred,
         std::string(60, 'a') + accent + euro + std::string(38, 'a')},
        {"prefix removed before the cut", "-g-" + hundred + "xyz", hundred},
    };
    // Passes false so that the path rule plays no part and the length is the one thing under test.
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::versionCollectionName(named(testCase.name), false), testCase.expected)
            << testCase.description;
    }
}

} // namespace
