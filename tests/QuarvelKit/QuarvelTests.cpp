/*
 * Checks a converter built from a document on disk: what it records on loading, how its options
 * behave, how collection names are shortened, and how many overlapping layers artboards copy. Each
 * loading test writes JSON into an UnpackedDocument first and only then builds the Quarvel,
 * because the constructor already reads the document. The option and name tests need no document
 * and call the types directly.
 */
#include "Platform/Error.hpp"
#include "Platform/Json/Errors.hpp"
#include "QuarvelKit/Converter/OutputBudget.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include "QuarvelKit/Support/FixedFontProvider.hpp"
#include "QuarvelKit/Support/UnpackedDocument.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using QuarvelKit::Quarvel;
using QuarvelKit::QuarvelOptions;
using QuarvelKitTests::UnpackedDocument;

std::shared_ptr<QuarvelKit::Path> path(const UnpackedDocument& document) {
    return QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), document.sketchFile(), document.directory(),
                                  QuarvelKit::Path::Page::all());
}

// Built with an empty list of further paths, layer list order and fixed fonts, so the tests vary
// only the document and the options.
std::unique_ptr<Quarvel> converter(const UnpackedDocument& document, QuarvelOptions options = {}) {
    return std::make_unique<Quarvel>(*path(document), std::vector<std::shared_ptr<const QuarvelKit::Path>>{},
                                     std::nullopt, options, Quarvel::SortKind::layerList,
                                     std::make_shared<QuarvelKitTests::FixedFontProvider>());
}

std::string symbolMaster(const std::string& identifier, const std::string& symbolIdentifier) {
    return R"({"_class": "symbolMaster", "do_objectID": ")" + identifier + R"(", "symbolID": ")" + symbolIdentifier +
           R"(", "name": "M", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "isVisible": 1,
        "isFlippedHorizontal": 0, "isFlippedVertical": 0, "includeBackgroundColorInExport": 0, "layers": []})";
}

// The library name is passed as a whole member with its trailing comma, or as an empty text to
// leave the key out. Both masters carry the same symbol identifier.
std::string foreignSymbol(const std::string& symbolIdentifier, const std::string& libraryName) {
    return R"({"libraryID": "LIB", )" + libraryName + R"("symbolMaster": )" + symbolMaster("C", symbolIdentifier) +
           R"(, "originalMaster": )" + symbolMaster("O", symbolIdentifier) + "}";
}

// The last entry for a symbol decides. S3 is listed under First and then Second and keeps Second;
// S2 is listed under Old and then without a library name, which removes it from the record.
TEST(Quarvel, RecordsTheLibraryOfEachCopiedSymbol) {
    UnpackedDocument document;
    document.writeDocument(R"({"do_objectID": "DOC", "foreignSymbols": [)" +
                           foreignSymbol("S1", R"("sourceLibraryName": "Kit", )") + ", " +
                           foreignSymbol("S2", R"("sourceLibraryName": "Old", )") + ", " + foreignSymbol("S2", "") +
                           ", " + foreignSymbol("S3", R"("sourceLibraryName": "First", )") + ", " +
                           foreignSymbol("S3", R"("sourceLibraryName": "Second", )") + "]}");
    auto quarvel = converter(document);
    EXPECT_EQ(quarvel->libraryNamesBySymbolIdentifier(),
              (Quarvel::LibraryNamesBySymbolIdentifier{{"S1", "Kit"}, {"S3", "Second"}}));
    EXPECT_EQ(quarvel->defaultSource().document().identifier, "DOC");
}

// The "foreignSymbols" key may be absent altogether. The options and the sort kind must come back
// from the converter as they were passed in.
TEST(Quarvel, ADocumentWithoutForeignSymbolsRecordsNone) {
    UnpackedDocument document;
    document.writeDocument(R"({"do_objectID": "DOC"})");
    document.writePage("P1.json", R"({"do_objectID": "P1", "name": "Page", "layers": []})");
    auto quarvel = converter(document, QuarvelOptions::roundColors);
    EXPECT_TRUE(quarvel->libraryNamesBySymbolIdentifier().empty());
    EXPECT_EQ(quarvel->defaultSource().pages().size(), 1u);
    EXPECT_EQ(quarvel->options(), QuarvelOptions::roundColors);
    EXPECT_EQ(quarvel->sortKind(), Quarvel::SortKind::layerList);
}

// The two failures stay distinguishable by type: no document was written in the first case, and in
// the second the identifier is a number where a text is expected.
TEST(Quarvel, LoadingFailuresReachTheCallerUnchanged) {
    UnpackedDocument missing;
    EXPECT_THROW(converter(missing), platform::Error);

    UnpackedDocument undecodable;
    undecodable.writeDocument(R"({"do_objectID": 7})");
    EXPECT_THROW(converter(undecodable), platform::json::DecodingError);
}

TEST(QuarvelOptions, IsASetOfBitsThatKeepsUnnamedOnes) {
    QuarvelOptions options = {QuarvelOptions::roundColors, QuarvelOptions::deterministicOutput};
    // The value is the sum of two bits, 1 for roundColors and 1024 for deterministicOutput.
    EXPECT_EQ(options.rawValue, 1025);
    EXPECT_TRUE(options.contains(QuarvelOptions::deterministicOutput));
    // Every bit asked for must be present; one of the two is not enough.
    EXPECT_FALSE(options.contains(QuarvelOptions::roundColors | QuarvelOptions::keepGroupedLayerNames));

    // A bit without a name must survive the removal of another option and the set operations
    // below.
    options.insert(QuarvelOptions(1 << 20));
    options.remove(QuarvelOptions::roundColors);
    EXPECT_EQ(options.rawValue, (1 << 20) | 1024);
    EXPECT_EQ((options & QuarvelOptions::deterministicOutput), QuarvelOptions::deterministicOutput);
    // The deterministic bit is set on both sides, so the exclusive or clears it and leaves only
    // bit 20.
    EXPECT_EQ((options ^ QuarvelOptions::deterministicOutput).rawValue, 1 << 20);
    EXPECT_EQ((options - QuarvelOptions(1 << 20)), QuarvelOptions::deterministicOutput);
    EXPECT_TRUE(QuarvelOptions().isEmpty());

    // Another unnamed bit must not switch on deterministic mode, so each call makes a new local
    // identifier and two calls differ.
    QuarvelOptions unnamed(1 << 12);
    EXPECT_FALSE(unnamed.contains(QuarvelOptions::deterministicOutput));
    EXPECT_TRUE(unnamed.localIdentifier().isLocal());
    EXPECT_NE(unnamed.localIdentifier(), unnamed.localIdentifier());
}

// Output can be compared between runs only if neither identifiers nor dates vary, so this mode
// pins both. Without it the creation date lies after testableDate.
TEST(QuarvelOptions, DeterministicModeFixesIdentifiersAndDates) {
    QuarvelOptions options = QuarvelOptions::deterministicOutput;
    EXPECT_EQ(options.localIdentifier().rawValue(), "MACOS-00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(options.creationDate().timeIntervalSinceReferenceDate(), 0);
    EXPECT_GT(QuarvelOptions().creationDate(), QuarvelOptions::testableDate);
}

QuarvelKit::Layer named(const std::string& name) {
    QuarvelKit::Layer layer;
    layer.name = name;
    return layer;
}

// The limit counts UTF-16 units, not bytes or characters. The smile takes four bytes in UTF-8 but
// two units: after 99 letters it would end at unit 101, so it is dropped whole and 99 units
// remain, while after 98 it ends exactly at 100 and stays. The accented letter takes two bytes but
// one unit, which leaves room for 39 of the 50 letters after it: 60 + 1 + 39 = 100.
TEST(Quarvel, CutsCollectionNamesToAHundredUtf16Units) {
    const std::string hundred(100, 'a');
    const std::string smile = "\xF0\x9F\x98\x80";
    struct Case {
        const char* name;
        std::string layerName;
        std::string expected;
    };
    const Case cases[] = {
        {"a long ASCII name", std::string(150, 'a'), hundred},
        {"exactly a hundred", hundred, hundred},
        {"a pair is never cut in two", std::string(99, 'a') + smile, std::string(99, 'a')},
        {"a pair kept whole", std::string(98, 'a') + smile + "b", std::string(98, 'a') + smile},
        {"two-byte characters count once", std::string(60, 'a') + "\xC3\xA9" + std::string(50, 'b'),
         std::string(60, 'a') + "\xC3\xA9" + std::string(39, 'b')},
        {"the prefix goes first", "-g-" + hundred + "xyz", hundred},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Quarvel::versionCollectionName(named(testCase.layerName), false), testCase.expected);
    }
    // With the flag set only the last part of a slash-separated name is kept, and a trailing slash
    // does not produce an empty name. Without it the slashes stay.
    EXPECT_EQ(Quarvel::versionCollectionName(named("Icons/Arrow/Left"), true), "Left");
    EXPECT_EQ(Quarvel::versionCollectionName(named("Icons/"), true), "Icons");
    EXPECT_EQ(Quarvel::versionCollectionName(named("Icons/Arrow/Left"), false), "Icons/Arrow/Left");
}

} // namespace

namespace {

// The members must not be empty, because a comma is always written before them. All frames are 100
// by 100 at y 0, so x alone decides whether two top-level layers overlap.
std::string placedLayer(const std::string& layerClass, const std::string& identifier, int x,
                        const std::string& members) {
    return R"({"_class": ")" + layerClass + R"(", "do_objectID": ")" + identifier + R"(", "name": ")" + identifier +
           R"(", "frame": {"x": )" + std::to_string(x) + R"(, "y": 0, "width": 100, "height": 100}, "isVisible": 1,
        "isFlippedHorizontal": 0, "isFlippedVertical": 0, )" +
           members + "}";
}

std::string placedArtboard(const std::string& identifier, int x, const std::string& sublayers = "") {
    return placedLayer("artboard", identifier, x,
                       R"("includeBackgroundColorInExport": 0, "layers": [)" + sublayers + "]");
}

std::string placedGroup(const std::string& identifier, int x, const std::string& sublayers = "") {
    return placedLayer("group", identifier, x, R"("layers": [)" + sublayers + "]");
}

} // namespace

// A spans x 0 to 100, G 20 to 120 and B 50 to 150, so these three overlap one another, while C
// starts at 1000. D is on another page and has no neighbour to copy.
TEST(Quarvel, CountsTheLayersOfTheLoadedPagesAndTheOverlappingLayersCopiedIntoTheRequestedArtboards) {
    UnpackedDocument document;
    document.writeDocument(R"({"do_objectID": "DOC"})");
    // A and B overlap each other and the group G of three layers; C lies apart; the slice is never copied.
    document.writePage("P1.json", R"({"do_objectID": "P1", "name": "Page", "layers": [)" +
                                      placedArtboard("A", 0, placedGroup("A1", 0)) + ", " + placedArtboard("B", 50) +
                                      ", " + placedGroup("G", 20, placedGroup("G1", 0) + ", " + placedGroup("G2", 0)) +
                                      ", " + placedArtboard("C", 1000) + ", " +
                                      placedLayer("slice", "S", 0, R"("a": 0)") + "]}");
    document.writePage("P2.json", R"({"do_objectID": "P2", "name": "Other", "layers": [)" +
                                      placedArtboard("D", 0, placedGroup("D1", 0)) + "]}");
    auto quarvel = converter(document);

    // Eight layers on the first page (A, A1, B, G, G1, G2, C, S) and two on the second; nested
    // layers and the slice count too.
    EXPECT_EQ(quarvel->layerCount(), 10u);
    // What each top-level layer writes at least, by identifier.
    std::map<std::string, std::size_t> textSizes;
    for (const auto& page : quarvel->defaultSource().pages()) {
        for (const auto& layer : page.layers) {
            textSizes[std::string(layer->identifier.rawValue())] = QuarvelKit::OutputBudget::leastTreeTextSize(*layer);
        }
    }
    // Limits far above what these pages can reach, the first for the number of copies and the
    // second for their text size.
    const Quarvel::PageLevelConversion::LayerCopies unlimited{1000, 1'000'000};
    struct Case {
        std::vector<std::string> identifiers;
        Quarvel::PageLevelConversion::LayerCopies limits;
        std::size_t copies;
        // The top-level layers copied, once for each artboard that copies them.
        std::vector<std::string> copied;
    };
    // Copies count whole trees. A copies B (1) and G (3), which makes 4; B copies A with A1 (2)
    // and G (3), which makes 5; together 9. G requested by itself copies nothing, as it is no
    // artboard.
    const Case cases[] = {
        {{"A", "B", "C", "D"}, unlimited, 9, {"B", "G", "A", "G"}},
        {{"C", "D"}, unlimited, 0, {}},
        {{"B"}, unlimited, 5, {"A", "G"}},
        {{"G"}, unlimited, 0, {}},
        // Counting stops after the artboard that passes either limit.
        {{"A", "B"}, {3, 1'000'000}, 4, {"B", "G"}},
        {{"A", "B"}, {1000, 1}, 4, {"B", "G"}},
    };
    for (const auto& testCase : cases) {
        // The cases have no names, so the distance from the start of the array serves as the index
        // in a failure message.
        SCOPED_TRACE(testing::Message() << "case " << &testCase - cases);
        std::size_t textSize = 0;
        for (const auto& identifier : testCase.copied) {
            // A layer copied by two artboards is added twice, as G is in the first case.
            textSize += textSizes.at(identifier);
        }
        auto conversion = quarvel->pageLevelConversion(testCase.identifiers, std::nullopt, std::nullopt);
        auto copies = conversion.overlappingLayerCopies(testCase.limits);
        EXPECT_EQ(copies.count, testCase.copies);
        EXPECT_EQ(copies.textSize, textSize);
    }
}
