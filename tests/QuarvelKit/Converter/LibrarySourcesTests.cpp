/*
 * Checks how library documents are ordered, loaded and mined for text styles and colours. JSON
 * builders assemble a main document that refers to several libraries, decoded in memory, and small
 * library documents that the fixture writes out and records as paths. The tests pass these paths,
 * in the order they were added, to the functions under test and compare identifiers, names and
 * colour values. Path order is part of the input: results follow it inside a library, and copied
 * text styles follow it across libraries too.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Converter/LibrarySources.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

using QuarvelKit::Document;
using QuarvelKit::DocumentKind;
using QuarvelKit::Path;
using QuarvelKit::QuarvelOptions;

namespace {

// Components are fractions of 1, so a red of 0.2 is the value the colour test later expects as 51.
// Without a swatch identifier the object has no "swatchID" member at all.
std::string color(double red, const std::string& swatchIdentifier = "") {
    // The fragment brings its own leading comma, so leaving it out still yields valid JSON.
    auto swatch = swatchIdentifier.empty() ? "" : fmt::format(R"(, "swatchID": "{}")", swatchIdentifier);
    return fmt::format(R"({{"_class": "color", "red": {}, "green": 0, "blue": 0, "alpha": 1{}}})", red, swatch);
}

// The identifier doubles as the style's name, which lets a test recognise a colour that was named
// after its style.
std::string plainStyle(const std::string& identifier, const std::string& paint) {
    return fmt::format(R"({{"_class": "sharedStyle", "do_objectID": "{0}", "name": "{0}", "value": {{"fills": [
        {{"_class": "fill", "isEnabled": true, "fillType": 0, "color": {1}}}]}}}})",
                       identifier, paint);
}

std::string swatch(const std::string& identifier, const std::string& name, const std::string& value) {
    return fmt::format(R"({{"_class": "swatch", "do_objectID": "{}", "name": "{}", "value": {}}})", identifier, name,
                       value);
}

std::string textStyle(const std::string& identifier) {
    return fmt::format(R"({{"_class": "sharedStyle", "do_objectID": "{}", "name": "{}", "value": {{"textStyle":
        {{"encodedAttributes": {{"MSAttributedStringFontAttribute": {{"attributes": {{"name": "Inter-Bold",
        "size": 20}}}}}}, "verticalAlignment": 0}}}}}})",
                       identifier, identifier);
}

std::string symbolMaster(const std::string& identifier) {
    return fmt::format(R"({{"_class": "symbolMaster", "do_objectID": "{0}", "name": "{0}", "isVisible": true,
        "isFlippedHorizontal": false, "isFlippedVertical": false, "frame": {{"x": 0, "y": 0, "width": 1, "height": 1}},
        "symbolID": "{0}", "includeBackgroundColorInExport": false, "layers": []}})",
                       identifier);
}

// One entry holds two masters, S1 and S1-ORIGINAL for example, yet it adds only one to the
// library's reference count.
std::string foreignSymbol(const std::string& libraryIdentifier, const std::string& identifier) {
    return fmt::format(R"({{"libraryID": "{}", "symbolMaster": {}, "originalMaster": {}}})", libraryIdentifier,
                       symbolMaster(identifier), symbolMaster(identifier + "-ORIGINAL"));
}

// The remote identifier is the same for all styles, because these tests tell them apart by library
// and by the list they stand in.
std::string foreignStyle(const std::string& libraryIdentifier, const std::string& localCopy) {
    return fmt::format(R"({{"libraryID": "{}", "remoteStyleID": "REMOTE", "localSharedStyle": {}}})", libraryIdentifier,
                       localCopy);
}

// The document being converted refers to LIBA three times (two symbols, one text style), to LIBB once (a text
// style), to LIBC once (a layer style) and to LIBD only through a swatch, which does not count.
Document mainDocument() {
    // The pieces are joined with + and not formatted, so braces in these literals are single,
    // unlike in the builders above.
    return platform::json::decodeText<Document>(
        R"({"_class": "document", "do_objectID": "MAIN", "sharedSwatches": {"objects": [)" +
        swatch("MAIN-SWATCH", "Main Red", color(1)) + R"(]}, "foreignSymbols": [)" + foreignSymbol("LIBA", "S1") + "," +
        foreignSymbol("LIBA", "S2") + R"(], "foreignTextStyles": [)" + foreignStyle("LIBB", textStyle("COPY-B")) + "," +
        foreignStyle("LIBA", textStyle("COPY-A")) + R"(], "foreignLayerStyles": [)" +
        foreignStyle("LIBC", plainStyle("COPY-C", color(1))) +
        R"(], "foreignSwatches": [{"libraryID": "LIBD", "remoteSwatchID": "R", "localSwatch": )" +
        swatch("COPY-D", "Copy", color(1)) + "}]}");
}

// A library document with one swatch, text style and plain-colour style, each named after the document; a
// document without identifier fails to load.
std::string libraryDocument(const std::string& identifier) {
    // Derived names keep results traceable to their document: DOC-A1 yields DOC-A1-SWATCH,
    // DOC-A1-TEXT and DOC-A1-STYLE. The two reds differ so that swatch and style colours can't be
    // confused.
    return fmt::format(R"({{"_class": "document", "do_objectID": "{0}", "sharedSwatches": {{"objects": [{1}]}},
        "layerTextStyles": {{"objects": [{2}]}}, "layerStyles": {{"objects": [{3}]}}}})",
                       identifier, swatch(identifier + "-SWATCH", identifier + " Swatch", color(0.2)),
                       textStyle(identifier + "-TEXT"), plainStyle(identifier + "-STYLE", color(0.4)));
}

// Collects library and normal documents with their paths. Both lists start empty for each test, so
// a test that adds nothing runs without any library.
class LibrarySources : public testing::Test {
protected:
    // Appends one path. Without an identifier no document is written but the path is still
    // recorded, which gives the loader a library it has to skip.
    void addPath(DocumentKind kind, std::optional<std::string> documentIdentifier) {
        // The reference stays valid while more documents are added, since a std::list does not
        // move its elements.
        const auto& files = files_.emplace_back();
        if (documentIdentifier) {
            files.writeDocument(libraryDocument(*documentIdentifier));
        }
        paths_.push_back(Path::make(std::move(kind), files.sketchFile(), files.directory(), std::nullopt));
    }

    // Two documents of LIBA with a broken one between them, a normal document, and one document each of LIBB,
    // LIBC and LIBD.
    void addAllPaths() {
        // LIBB comes before LIBA, and LIBC last, so that ordering by reference count gives a
        // different result from plain path order.
        addPath(DocumentKind::library("LIBB"), "DOC-B");
        addPath(DocumentKind::library("LIBA"), "DOC-A1");
        addPath(DocumentKind::normal(), "DOC-NORMAL");
        addPath(DocumentKind::library("LIBA"), std::nullopt);
        addPath(DocumentKind::library("LIBA"), "DOC-A2");
        addPath(DocumentKind::library("LIBD"), "DOC-D");
        addPath(DocumentKind::library("LIBC"), "DOC-C");
    }

    std::list<QuarvelKitTests::UnpackedDocument> files_;
    std::vector<std::shared_ptr<const Path>> paths_;
};

// Reduces sources to their document identifiers, keeping order, so that one comparison checks both
// selection and sequence.
std::vector<std::string> identifiersOf(const std::vector<std::shared_ptr<const QuarvelKit::Source>>& sources) {
    std::vector<std::string> identifiers;
    for (const auto& source : sources) {
        identifiers.push_back(source->document().identifier);
    }
    return identifiers;
}

// Keeps a missing identifier as nullopt, so a colour without a swatch can be compared directly
// with the expected optional string.
std::optional<std::string> rawValue(const std::optional<ModelKit::Identifier>& identifier) {
    return identifier ? std::optional(std::string(identifier->rawValue())) : std::nullopt;
}

// In the second case X leads with 5, Y and Z tie at 2 and are sorted by identifier, and W ends the
// list with 1. No counts give an empty order.
TEST(LibraryOrder, MostReferencedFirstAndEqualCountsByIdentifier) {
    const struct {
        std::map<std::string, std::size_t> counts;
        std::vector<std::string> expected;
    } cases[] = {
        {{{"LIBB", 1}, {"LIBA", 3}, {"LIBC", 1}}, {"LIBA", "LIBB", "LIBC"}},
        {{{"Z", 2}, {"Y", 2}, {"X", 5}, {"W", 1}}, {"X", "Y", "Z", "W"}},
        {{}, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(QuarvelKit::libraryOrder(testCase.counts), testCase.expected);
    }
}

// Comparing the whole map also shows that LIBD is absent, not present with a count of zero.
TEST(LibraryOrder, SymbolsTextStylesAndLayerStylesCountButSwatchesDoNot) {
    EXPECT_EQ(QuarvelKit::libraryReferenceCounts(mainDocument()),
              (std::map<std::string, std::size_t>{{"LIBA", 3}, {"LIBB", 1}, {"LIBC", 1}}));
}

// LIBA leads with three references and keeps its two loadable documents in path order, the broken
// one between them being dropped. LIBB and LIBC tie at one, so the identifier decides. LIBD is
// left out because only a swatch refers to it.
TEST_F(LibrarySources, SourcesAreGroupedByLibraryMostReferencedFirstAndInPathOrderWithin) {
    addAllPaths();
    EXPECT_EQ(identifiersOf(QuarvelKit::foreignLibrarySources(mainDocument(), paths_)),
              (std::vector<std::string>{"DOC-A1", "DOC-A2", "DOC-B", "DOC-C"}));
    // Asked for by identifier, LIBD does load: its absence above comes from the reference counts,
    // not from its path.
    EXPECT_EQ(identifiersOf(QuarvelKit::librarySources("LIBD", paths_)), (std::vector<std::string>{"DOC-D"}));
    EXPECT_TRUE(QuarvelKit::librarySources("LIBX", paths_).empty());
}

// The main document refers to libraries here, but without paths for them each function yields an
// empty result instead of failing.
TEST_F(LibrarySources, NoLibraryPathsGiveNothing) {
    auto document = mainDocument();
    EXPECT_TRUE(QuarvelKit::foreignLibrarySources(document, paths_).empty());
    EXPECT_TRUE(QuarvelKit::libraryTextStyles(document, paths_).empty());
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    QuarvelKit::addLibraryColors({}, QuarvelKit::SwatchReferences(document), {},
                                 [&colors](auto color) { colors.push_back(std::move(color)); });
    EXPECT_TRUE(colors.empty());
}

TEST_F(LibrarySources, ANormalDocumentIsNeverALibrary) {
    addPath(DocumentKind::normal(), "DOC-NORMAL");
    EXPECT_TRUE(QuarvelKit::librarySources("LIBA", paths_).empty());
    EXPECT_TRUE(QuarvelKit::librarySources("", paths_).empty());
}

// Only LIBB and LIBA have copied text styles, so DOC-C and DOC-D add nothing. DOC-B comes first
// because its path does, although LIBA has more references.
TEST_F(LibrarySources, TextStylesComeFromTheLibrariesOfCopiedTextStylesInPathOrder) {
    addAllPaths();
    std::vector<std::string> identifiers;
    for (const auto& style : QuarvelKit::libraryTextStyles(mainDocument(), paths_)) {
        identifiers.push_back(style.identifier);
    }
    EXPECT_EQ(identifiers, (std::vector<std::string>{"DOC-B-TEXT", "DOC-A1-TEXT", "DOC-A2-TEXT"}));
}

// Colours arrive source by source, swatches before styles. A style colour whose swatch is in the
// main document takes that swatch's name; otherwise it keeps the style's name.
TEST_F(LibrarySources, LibraryColoursResolveSwatchesAgainstTheMainDocument) {
    // One style points to a swatch of the main document, the other to a swatch found only in this
    // library. The second keeps E-SWATCH as its source identifier but is still named USES-OWN.
    files_.emplace_back().writeDocument(
        R"({"_class": "document", "do_objectID": "DOC-E", "sharedSwatches": {"objects": [)" +
        swatch("E-SWATCH", "Library Swatch", color(0.2)) + R"(]}, "layerStyles": {"objects": [)" +
        plainStyle("USES-MAIN", color(0.4, "MAIN-SWATCH")) + "," + plainStyle("USES-OWN", color(0.6, "E-SWATCH")) +
        "]}}");
    // This has to run before the next addPath, which appends another document and changes what
    // files_.back() refers to.
    paths_.push_back(
        Path::make(DocumentKind::library("LIBE"), files_.back().sketchFile(), files_.back().directory(), std::nullopt));
    addPath(DocumentKind::library("LIBA"), "DOC-A1");
    auto sources = QuarvelKit::librarySources("LIBE", paths_);
    auto libraryA = QuarvelKit::librarySources("LIBA", paths_);
    sources.insert(sources.end(), libraryA.begin(), libraryA.end());

    auto main = mainDocument();
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    // With roundColors the components come out on a 0 to 255 scale: 0.2 becomes 51, 0.4 becomes
    // 102 and 0.6 becomes 153.
    QuarvelKit::addLibraryColors(sources, QuarvelKit::SwatchReferences(main), QuarvelOptions::roundColors,
                                 [&colors](auto color) { colors.push_back(std::move(color)); });
    struct Expected {
        std::optional<std::string> sourceIdentifier;
        std::string name;
        double red;
    };
    // The MAIN-SWATCH entry has red 102 from the style's own fill (0.4), not 255 from the main
    // swatch: only name and identifier are taken from the swatch.
    const std::vector<Expected> expected = {
        {"E-SWATCH", "Library Swatch", 51},     {"MAIN-SWATCH", "Main Red", 102},    {"E-SWATCH", "USES-OWN", 153},
        {"DOC-A1-SWATCH", "DOC-A1 Swatch", 51}, {std::nullopt, "DOC-A1-STYLE", 102},
    };
    // Stops the test on a size mismatch, since the loop indexes both vectors up to the expected
    // size.
    ASSERT_EQ(colors.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(rawValue(colors[index]->sourceIdentifier), expected[index].sourceIdentifier) << index;
        EXPECT_EQ(colors[index]->name, expected[index].name) << index;
        EXPECT_EQ(colors[index]->red, expected[index].red) << index;
    }
}

} // namespace
