/*
 * Builds Sketch-style document JSON from text fragments, decodes it into a Document and checks
 * which entries survive. The helpers return complete JSON objects for colours, swatches, styles
 * and symbol masters; the tests wrap them in container members and pass those to documentFrom,
 * which supplies the required identifier. The cases cover two levels of tolerance: a malformed
 * list leaves the document readable, and a malformed entry is dropped while its neighbours stay.
 * Later tests cover how library copies are identified and how they are joined to the document's
 * own swatches and text styles.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuarvelKit::Document;
using QuarvelKit::SharedSwatch;

namespace {

// Takes zero or more JSON members without a leading comma. The separator is left out for empty
// input, because {"do_objectID":"DOC",} with its trailing comma would not be valid JSON.
Document documentFrom(const std::string& membersAfterIdentifier) {
    auto separator = membersAfterIdentifier.empty() ? "" : ",";
    return platform::json::decodeText<Document>(R"({"do_objectID":"DOC")" + std::string(separator) +
                                                membersAfterIdentifier + "}");
}

// std::to_string writes six decimals, so 0.1 becomes 0.100000 and parses back to the same double.
// The tests can therefore compare red exactly, as long as the values need no more than six
// decimals.
std::string color(double red) {
    return R"({"_class":"color","red":)" + std::to_string(red) + R"(,"green":0.5,"blue":0.25,"alpha":1})";
}

// The colour is fixed at red 0.1, which lets the precedence cases tell a shared swatch from a
// colour asset by its red value.
std::string swatch(const std::string& identifier, const std::string& name) {
    return R"({"_class":"swatch","do_objectID":")" + identifier + R"(","name":")" + name + R"(","value":)" +
           color(0.1) + "}";
}

std::string sharedStyle(const std::string& identifier, const std::string& name) {
    return R"({"_class":"sharedStyle","do_objectID":")" + identifier + R"(","name":")" + name +
           R"(","value":{"_class":"style","fills":[]}})";
}

// Unlike sharedStyle, the value carries a textStyle with a font descriptor, so that the entry can
// be read as a text style.
std::string sharedTextStyle(const std::string& identifier, const std::string& name) {
    return R"({"_class":"sharedStyle","do_objectID":")" + identifier + R"(","name":")" + name +
           R"(","value":{"_class":"style","textStyle":{"_class":"textStyle","encodedAttributes":{)"
           R"("MSAttributedStringFontAttribute":{"_class":"fontDescriptor",)"
           R"("attributes":{"name":"Inter","size":14}}}}}})";
}

// The two identifiers differ on purpose: for "S2" the do_objectID is "M-S2" and the symbolID is
// "S2", so a test can see which of them the decoded symbol takes.
std::string symbolMaster(const std::string& symbolIdentifier) {
    return R"({"_class":"symbolMaster","do_objectID":"M-)" + symbolIdentifier + R"(","symbolID":")" +
           symbolIdentifier +
           R"(","name":"Master","isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false,)"
           R"("includeBackgroundColorInExport":false,"frame":{"x":0,"y":0,"width":10,"height":10},"layers":[]})";
}

// Reduces a swatch to what the precedence cases compare. Red stands for the whole colour, since
// color() varies nothing else, and the defaulted equality lets whole vectors be compared in one
// expectation.
struct SwatchSummary {
    std::optional<std::string> identifier;
    std::optional<platform::SharedText> name;
    double red;
    bool operator==(const SwatchSummary&) const = default;
};

std::vector<SwatchSummary> summaries(const std::vector<SharedSwatch>& swatches) {
    std::vector<SwatchSummary> result;
    for (const auto& swatch : swatches) {
        result.push_back({swatch.identifier, swatch.name, swatch.color.red});
    }
    return result;
}

} // namespace

TEST(Document, OnlyAnIdentifierGivesEmptyLists) {
    auto document = documentFrom("");
    EXPECT_EQ(document.identifier, "DOC");
    EXPECT_TRUE(document.swatches.empty());
    EXPECT_TRUE(document.fontReferences.empty());
    EXPECT_TRUE(document.styles.empty());
    EXPECT_TRUE(document.textStyles.empty());
    EXPECT_TRUE(document.foreignSymbols.empty());
    EXPECT_TRUE(document.foreignSwatches.empty());
    EXPECT_TRUE(document.foreignStyles.empty());
    EXPECT_TRUE(document.foreignTextStyles.empty());
}

// The identifier is the one member whose absence or wrong type fails the whole document; a
// top-level array fails too, even when it holds a valid document object.
TEST(Document, FailsOnlyWithoutATextIdentifierOrAnObject) {
    const char* texts[] = {
        R"({"sharedSwatches":{"objects":[]},"fontReferences":[]})",
        R"({"do_objectID":null})",
        R"({"do_objectID":7})",
        R"([{"do_objectID":"DOC"}])",
    };
    for (const char* text : texts) {
        EXPECT_THROW(platform::json::decodeText<Document>(text), platform::json::DecodingError) << text;
    }
    // Here the lists have the wrong JSON type, such as an array where an object with "objects" is
    // expected or the reverse. None of them may stop the document from decoding.
    auto malformed = documentFrom(R"("sharedSwatches":[],"fontReferences":{},"assets":[],"layerStyles":[],)"
                                  R"("layerTextStyles":"x","foreignSymbols":{},"foreignSwatches":null,)"
                                  R"("foreignLayerStyles":3,"foreignTextStyles":true)");
    EXPECT_EQ(malformed.identifier, "DOC");
    EXPECT_TRUE(malformed.swatches.empty());
}

// Three sources are tried in order: sharedSwatches, then assets.colorAssets, then assets.colors.
// The first two cases show the first step: an empty objects list falls through to the red asset,
// while one readable swatch hides both assets.
TEST(Document, SharedSwatchesTakePrecedenceOverColourAssets) {
    struct Case {
        std::string members;
        std::vector<SwatchSummary> swatches;
    };
    const std::string redAsset = R"({"name":"Red","color":)" + color(1) + "}";
    // Fallback depends on different things at each step. A shared swatch list whose sole entry is
    // unreadable counts as empty and falls through. For colorAssets the JSON type decides: null or
    // an object falls through to colors, but an array, even an empty one or one with only bad
    // entries, ends the search with no swatches. Within colorAssets a missing or null name is
    // accepted, while a numeric name or a missing colour drops the entry, so four entries leave
    // those with red 0.5 and 0.6.
    const Case cases[] = {
        {R"("sharedSwatches":{"objects":[]},"assets":{"colorAssets":[)" + redAsset + "]}",
         {{std::nullopt, "Red", 1}}},
        {R"("sharedSwatches":{"objects":[)" + swatch("S1", "Brand") + R"(]},"assets":{"colorAssets":[)" + redAsset +
             "," + redAsset + "]}",
         {{"S1", "Brand", 0.1}}},
        {R"("sharedSwatches":{"objects":[{"do_objectID":"S1"}]},"assets":{"colorAssets":[)" + redAsset + "]}",
         {{std::nullopt, "Red", 1}}},
        {R"("assets":{"colors":[)" + color(0.2) + "," + color(0.3) + "]}",
         {{std::nullopt, std::nullopt, 0.2}, {std::nullopt, std::nullopt, 0.3}}},
        {R"("assets":{"colorAssets":null,"colors":[)" + color(0.2) + "]}", {{std::nullopt, std::nullopt, 0.2}}},
        {R"("assets":{"colorAssets":{},"colors":[)" + color(0.2) + "]}", {{std::nullopt, std::nullopt, 0.2}}},
        {R"("assets":{"colorAssets":[],"colors":[)" + color(0.2) + "]}", {}},
        {R"("assets":{"colorAssets":[{"name":"Bad"}],"colors":[)" + color(0.2) + "]}", {}},
        {R"("assets":{"colorAssets":[{"name":"NoColour"},{"name":3,"color":)" + color(0.4) + R"(},{"color":)" +
             color(0.5) + R"(},{"name":null,"color":)" + color(0.6) + "}]}",
         {{std::nullopt, std::nullopt, 0.5}, {std::nullopt, std::nullopt, 0.6}}},
        {R"("assets":[)" + redAsset + "]", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(summaries(documentFrom(c.members).swatches), c.swatches) << c.members;
    }
}

// An entry needs a postscriptNames array to be kept; a missing or non-text family name just
// becomes empty. Of the six elements, the first, fourth and fifth remain, and the number 3 inside
// the fourth one's names is skipped without losing the names around it.
TEST(Document, FontReferencesKeepTheirReadableNames) {
    auto document = documentFrom(R"("fontReferences":[)"
                                 R"({"postscriptNames":["A-Bold"]},)"
                                 R"({"fontFamilyName":"Lost"},)"
                                 R"({"fontFamilyName":"Lost","postscriptNames":"A"},)"
                                 R"({"fontFamilyName":"Inter","postscriptNames":["Inter-A",3,"Inter-B"]},)"
                                 R"({"fontFamilyName":5,"postscriptNames":[]},)"
                                 R"("text"])");
    // A fatal assertion is needed here, as the lines below index the list and would read past its
    // end if fewer entries were decoded.
    ASSERT_EQ(document.fontReferences.size(), 3u);
    EXPECT_EQ(document.fontReferences[0].familyName, "");
    EXPECT_EQ(document.fontReferences[0].postscriptNames, std::vector<std::string>{"A-Bold"});
    EXPECT_EQ(document.fontReferences[1].familyName, "Inter");
    EXPECT_EQ(document.fontReferences[1].postscriptNames, (std::vector<std::string>{"Inter-A", "Inter-B"}));
    EXPECT_EQ(document.fontReferences[2].familyName, "");
}

// The object holding only a name is dropped from layerStyles, leaving one style. For a style that
// belongs to the document itself, the override identifier is the same as its own identifier.
TEST(Document, SharedStylesAreReadFromTheirContainers) {
    auto document = documentFrom(R"("layerStyles":{"objects":[)" + sharedStyle("L1", "Card") + R"(,{"name":"x"}]},)" +
                                 R"("layerTextStyles":{"objects":[)" + sharedTextStyle("T1", "Body") + "]}");
    ASSERT_EQ(document.styles.size(), 1u);
    EXPECT_EQ(document.styles[0].identifier, "L1");
    EXPECT_EQ(document.styles[0].name, "Card");
    ASSERT_EQ(document.textStyles.size(), 1u);
    EXPECT_EQ(document.textStyles[0].identifier, "T1");
    EXPECT_EQ(document.textStyles[0].matchingOverrideIdentifier, "T1");
}

// A library copy carries two identifiers. The remote one becomes the identifier, reduced to the
// text in its first pair of brackets if it has any: "X[ABC-123]" gives "ABC-123", "[A][B]" gives
// "A", and "REMOTE-1" stays whole. The local object's own do_objectID is kept as
// matchingOverrideIdentifier.
TEST(Document, LibraryCopiesTakeTheLibrarySideIdentifier) {
    auto document = documentFrom(
        R"("foreignLayerStyles":[{"libraryID":"LIB","remoteStyleID":"X[ABC-123]","localSharedStyle":)" +
        sharedStyle("LOCAL", "Card") + R"(}],)" +
        R"("foreignSwatches":[{"libraryID":"LIB","remoteSwatchID":"REMOTE-1","localSwatch":)" + swatch("LS", "Ink") +
        R"(},{"libraryID":"LIB","remoteSwatchID":"[A][B]","localSwatch":)" + swatch("LS2", "Paper") + R"(}],)" +
        R"("foreignTextStyles":[{"libraryID":"LIB","remoteStyleID":"R[T-9]","localSharedStyle":)" +
        sharedTextStyle("LT", "Title") + "}]");
    ASSERT_EQ(document.foreignStyles.size(), 1u);
    EXPECT_EQ(document.foreignStyles[0].libraryIdentifier, "LIB");
    EXPECT_EQ(document.foreignStyles[0].sharedStyle.identifier, "ABC-123");
    EXPECT_EQ(document.foreignStyles[0].sharedStyle.matchingOverrideIdentifier, "LOCAL");
    EXPECT_EQ(document.foreignStyles[0].sharedStyle.name, "Card");

    ASSERT_EQ(document.foreignSwatches.size(), 2u);
    EXPECT_EQ(document.foreignSwatches[0].sharedSwatch.identifier, "REMOTE-1");
    EXPECT_EQ(document.foreignSwatches[0].sharedSwatch.matchingOverrideIdentifier, "LS");
    EXPECT_EQ(document.foreignSwatches[1].sharedSwatch.identifier, "A");

    ASSERT_EQ(document.foreignTextStyles.size(), 1u);
    EXPECT_EQ(document.foreignTextStyles[0].sharedTextStyle.identifier, "T-9");
    EXPECT_EQ(document.foreignTextStyles[0].sharedTextStyle.matchingOverrideIdentifier, "LT");
    EXPECT_EQ(document.foreignTextStyles[0].sharedTextStyle.name, "Title");
}

// The first three entries lack the remote identifier, the local style and the library identifier
// in turn. The last is complete and has a library identifier of its own, which proves that it is
// the survivor.
TEST(Document, LibraryEntriesWithoutARequiredMemberAreDropped) {
    const std::string local = sharedTextStyle("LT", "Title");
    auto document = documentFrom(R"("foreignTextStyles":[)"
                                 R"({"libraryID":"LIB","localSharedStyle":)" + local + "}," +
                                 R"({"libraryID":"LIB","remoteStyleID":"R"},)" +
                                 R"({"remoteStyleID":"R","localSharedStyle":)" + local + "}," +
                                 R"({"libraryID":"KEPT","remoteStyleID":"R","localSharedStyle":)" + local + "}]");
    ASSERT_EQ(document.foreignTextStyles.size(), 1u);
    EXPECT_EQ(document.foreignTextStyles[0].libraryIdentifier, "KEPT");
}

// Both master copies are required, so S3, which has no originalMaster, is dropped. The library
// name may be missing, as for S1, but S4 shows that a name of the wrong type drops the entry
// instead of reading as absent.
TEST(Document, ForeignSymbolsKeepBothMasterCopiesAndAnOptionalLibraryName) {
    auto document = documentFrom(
        R"("foreignSymbols":[)"
        R"({"libraryID":"LIB","symbolMaster":)" + symbolMaster("S1") + R"(,"originalMaster":)" + symbolMaster("S1") +
        "}," + R"({"libraryID":"LIB","sourceLibraryName":"Kit","symbolMaster":)" + symbolMaster("S2") +
        R"(,"originalMaster":)" + symbolMaster("S2") + "}," +
        R"({"libraryID":"LIB","symbolMaster":)" + symbolMaster("S3") + "}," +
        R"({"libraryID":"LIB","sourceLibraryName":4,"symbolMaster":)" + symbolMaster("S4") + R"(,"originalMaster":)" +
        symbolMaster("S4") + "}]");
    ASSERT_EQ(document.foreignSymbols.size(), 2u);
    EXPECT_EQ(document.foreignSymbols[0].sourceLibraryName, std::nullopt);
    EXPECT_EQ(document.foreignSymbols[1].sourceLibraryName, "Kit");
    // The pointers and the optional kind are checked step by step, because the next lines
    // dereference them.
    ASSERT_TRUE(document.foreignSymbols[1].symbol && document.foreignSymbols[1].originalSymbol);
    ASSERT_TRUE(document.foreignSymbols[1].symbol->kind);
    // The lookup by kind gives null when the layer is of another kind, hence the check before the
    // identifier is read.
    auto symbol = document.foreignSymbols[1].symbol->kind->as<QuarvelKit::Layer::Kind::Symbol>();
    ASSERT_NE(symbol, nullptr);
    // The expected value is the symbolID, not the do_objectID "M-S2".
    EXPECT_EQ(symbol->identifier, "S2");
}

// The document's own entries come first, in their written order, followed by the library copies.
TEST(Document, AllSwatchesAndTextStylesAppendTheLibraryCopies) {
    auto document = documentFrom(R"("sharedSwatches":{"objects":[)" + swatch("S1", "One") + "," + swatch("S2", "Two") +
                                 R"(]},"foreignSwatches":[{"libraryID":"LIB","remoteSwatchID":"R","localSwatch":)" +
                                 swatch("LS", "Three") + R"(}],"layerTextStyles":{"objects":[)" +
                                 sharedTextStyle("T1", "Body") + "]}");
    std::vector<std::optional<std::string>> identifiers;
    for (const auto& swatch : document.allSwatches()) {
        identifiers.push_back(swatch.identifier);
    }
    // The library swatch appears under its remote identifier "R", not under the local "LS".
    EXPECT_EQ(identifiers, (std::vector<std::optional<std::string>>{"S1", "S2", "R"}));
    // Without foreign text styles the combined list is just the document's own.
    ASSERT_EQ(document.allTextStyles().size(), 1u);
    EXPECT_EQ(document.allTextStyles()[0].identifier, "T1");

    // The second document adds a library text style; its remote identifier "R[T2]" must already be
    // reduced to "T2" in the combined list.
    auto withLibrary = documentFrom(R"("layerTextStyles":{"objects":[)" + sharedTextStyle("T1", "Body") +
                                    R"(]},"foreignTextStyles":[{"libraryID":"L","remoteStyleID":"R[T2]",)"
                                    R"("localSharedStyle":)" +
                                    sharedTextStyle("LT", "Title") + "}]");
    auto all = withLibrary.allTextStyles();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].identifier, "T2");
}
