/*
 * Converts each zipped corpus document twice with one converter, first its top-level artboards and
 * then its symbol masters. The identifiers gathered from the source pages serve both as the
 * request and as the expected answer, so a layer that is dropped, repeated or moved shows up as a
 * difference between two lists. Each result is also encoded as JSON.
 */
#include "ModelKit/Design/Snapshot.hpp"
#include "QuarvelKit/Quarvel.hpp"
#include "QuarvelKit/Support/ConversionFixtures.hpp"
#include "QuarvelKit/Support/FixedFontProvider.hpp"
#include "Support/CorpusDocument.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QuarvelKit::Quarvel;
using QuarvelKit::QuarvelOptions;

// A layer without a kind is neither an artboard nor a symbol master, whichever is asked for.
bool hasKind(const QuarvelKit::Layer& layer, bool isArtboard) {
    if (!layer.kind) {
        return false;
    }
    return isArtboard ? layer.kind->as<QuarvelKit::Layer::Kind::Artboard>() != nullptr
                      : layer.kind->as<QuarvelKit::Layer::Kind::Symbol>() != nullptr;
}

// The identifiers of the artboards, or of the symbol masters, at the top of every page, in page order.
std::vector<std::string> topLevelIdentifiers(const QuarvelKit::Source& source, bool artboards) {
    // Only the direct layers of a page are looked at; an artboard or master nested deeper is not
    // requested.
    std::vector<std::string> identifiers;
    for (const auto& page : source.pages()) {
        for (const auto& layer : page.layers) {
            if (hasKind(*layer, artboards)) {
                identifiers.emplace_back(layer->identifier.rawValue());
            }
        }
    }
    return identifiers;
}

std::vector<std::string> sourceIdentifiers(const Quarvel::VersionCollectionsAndVirtualComponents& result) {
    std::vector<std::string> identifiers;
    for (const auto& collection : result.versionCollections) {
        // A collection without a source identifier still takes an entry, so the entries after it
        // keep their places in the comparison.
        identifiers.emplace_back(collection->sourceIdentifier ? collection->sourceIdentifier->rawValue() : "");
    }
    return identifiers;
}

// What the parse command writes, so that a model object that cannot be encoded fails here.
void expectEncodes(const Quarvel& converter, const Quarvel::VersionCollectionsAndVirtualComponents& result,
                   const std::string& document) {
    // These expectations don't stop the test: one document that fails to encode is reported by
    // name and the rest are still converted.
    EXPECT_NO_THROW(QuarvelKitTests::importJson(result.versionCollections)) << document;
    EXPECT_NO_THROW(QuarvelKitTests::importJson(result.virtualComponents)) << document;
    EXPECT_NO_THROW(QuarvelKitTests::importJson(converter.colors())) << document;
    EXPECT_NO_THROW(QuarvelKitTests::importJson(converter.textStyles())) << document;
}

// Every artboard at the top of a page is selected by its identifier and becomes a screen; no rule of the
// conversion drops one. Symbol masters requested with them become components.
TEST(ConversionCorpus, EveryArtboardOfEveryDocumentBecomesAScreen) {
    auto documents = testsupport::corpusDocuments();
    if (documents.empty()) {
        GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
    }
    std::size_t screens = 0;
    for (const auto& sketchFile : documents) {
        if (!testsupport::isZipArchive(sketchFile)) {
            continue;
        }
        auto name = sketchFile.filename().string();
        // Declared before the converter, and so destroyed after it, because the converter's path
        // names this directory.
        testsupport::UnzippedDocument unzipped(sketchFile);
        auto path = QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), sketchFile, unzipped.directory(),
                                           QuarvelKit::Path::Page::all());
        Quarvel converter(*path, {}, std::nullopt,
                          QuarvelOptions::deterministicOutput | QuarvelOptions::convertSymbolsToComponents |
                              QuarvelOptions::roundColors | QuarvelOptions::ignoreLeftTextAlignment,
                          Quarvel::SortKind::layerList, std::make_shared<QuarvelKitTests::FixedFontProvider>());
        auto artboards = topLevelIdentifiers(converter.defaultSource(), true);
        auto result = converter.versionCollectionsAndVirtualComponents(artboards, std::nullopt, name);
        // Comparing whole lists checks count and order too: for a request of A, B, the results B,
        // A and A alone both fail.
        EXPECT_EQ(sourceIdentifiers(result), artboards) << name;
        for (const auto& collection : result.versionCollections) {
            // The list of layers may be absent, so it is tested before its size is read. A screen
            // must hold exactly one layer at its top.
            const auto& layers = collection->latestVersion()->snapshot()->layers();
            EXPECT_TRUE(layers && layers->size() == 1) << name << " " << collection->name;
        }
        expectEncodes(converter, result, name);
        // Only collections made from artboards count towards the total checked at the end; those
        // made from masters don't.
        screens += result.versionCollections.size();

        // A document without masters gives an empty request, which must then yield no collections.
        auto masters = topLevelIdentifiers(converter.defaultSource(), false);
        auto components = converter.versionCollectionsAndVirtualComponents(masters, std::nullopt, name);
        EXPECT_EQ(sourceIdentifiers(components), masters) << name;
        expectEncodes(converter, components, name);
    }
    // Guards against a run that passes because the loop skipped most files or found few artboards:
    // 70 screens in all still fail, 71 pass.
    EXPECT_GT(screens, 70u);
}

} // namespace
