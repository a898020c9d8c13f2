/*
 * Checks how Export names densities and reads them back, splits export file names, and matches the
 * files of an output folder to collection images and layer assets. Each fixture test has its own
 * temporary folder and logger: it writes files of which only name and size matter, builds
 * collections, calls match and reads the results from the same collections, which matchAssets
 * changes in place. A collection left without an image ends the matching with an exception,
 * whereas trouble with a layer's images shows at most in the log.
 */
#include "QuarvelTool/Subcommands/Export.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace quarveltool {
namespace {

namespace fs = std::filesystem;
using fixture::ExportCollection;
using fixture::ExportLayer;
using ModelKit::Barrel;
using ModelKit::Identifier;

TEST(ExportDensityNames, NameTheFiveDensitiesPerPlatformAndReadAnyPlatformsNameBack) {
    const std::array<double, 5> densities{1, 1.5, 2, 3, 4};
    const std::array<const char*, 5> android{"mdpi", "hdpi", "xhdpi", "xxhdpi", "xxxhdpi"};
    const std::array<const char*, 5> others{"1x", "1.5x", "2x", "3x", "4x"};
    for (std::size_t index = 0; index < densities.size(); ++index) {
        SCOPED_TRACE(densities[index]);
        EXPECT_EQ(Export::description(densities[index], Barrel::Kind::android), android[index]);
        for (auto kind : {Barrel::Kind::iOS, Barrel::Kind::web, Barrel::Kind::macOS, Barrel::Kind::base}) {
            EXPECT_EQ(Export::description(densities[index], kind), others[index]);
        }
        // Reading needs no platform: "hdpi" and "1.5x" both give 1.5, whichever platform wrote the
        // file.
        EXPECT_EQ(Export::densityScaleFor(android[index]), densities[index]);
        EXPECT_EQ(Export::densityScaleFor(others[index]), densities[index]);
    }
}

TEST(ExportDensityNames, AndroidNamesNoOtherScaleWhileOtherPlatformsFormatIt) {
    struct Case {
        std::optional<double> scale;
        Barrel::Kind kind;
        std::optional<std::string> name;
    };
    // Other scales are formatted with at most one decimal, so 0.75 becomes "0.8x". Values that
    // round to zero lose their sign: -0.04 gives "0x", not "-0x". Android has a fixed set of names
    // and therefore none for 2.5, and a missing scale has no name on iOS either.
    const Case cases[] = {
        {2.5, Barrel::Kind::iOS, "2.5x"},  {2.5, Barrel::Kind::android, std::nullopt},
        {0.75, Barrel::Kind::web, "0.8x"}, {-0.0, Barrel::Kind::base, "0x"},
        {-0.04, Barrel::Kind::iOS, "0x"},  {std::nullopt, Barrel::Kind::iOS, std::nullopt},
    };
    for (const auto& c : cases) {
        // The -1 only labels the trace of the case without a scale; the call below gets the empty
        // optional.
        SCOPED_TRACE(c.scale.value_or(-1));
        EXPECT_EQ(Export::description(c.scale, c.kind), c.name);
    }
    // Names are matched as exact text and not parsed as numbers: "2.0x" and "XHDPI" are refused
    // although they resemble known ones. "5x" shows that reading is narrower than formatting, and
    // "versionCollection" that a collection image's suffix is no density.
    for (const char* name : {"", "5x", "XHDPI", "2", "2.0x", "versionCollection"}) {
        EXPECT_EQ(Export::densityScaleFor(name), std::nullopt) << name;
    }
}

TEST(ExportFileNames, AreReadAsIdentifierSuffixAndFormatWhenTheNameHoldsExactlyOneAt) {
    using Components = Export::ExportRequestPathComponents;
    struct Case {
        const char* path;
        std::optional<Components> components;
    };
    const Case cases[] = {
        {"/o/A1@2x.png", Components{"A1", "2x", "png"}},
        {"/o/C7@versionCollection.png", Components{"C7", "versionCollection", "png"}},
        {"/o/A.1@hdpi.pdf", Components{"A.1", "hdpi", "pdf"}},
        {"/o/A1@2x", Components{"A1", "2x", ""}},
        {"/o/A1@2x.PNG", Components{"A1", "2x", "PNG"}},
        {"/o/A@B@2x.png", std::nullopt},
        {"/o/A1.png", std::nullopt},
        {"/o/export_output.json", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Export::components(c.path), c.components) << c.path;
    }
}

// Matching in an output folder of its own, whose files the test writes.
class ExportAssetMatching : public ::testing::Test {
protected:
    fixture::TemporaryFolder folder;
    Logger logger;

    // Creates the file empty and then sets its length, which fills it with zero bytes. The tests
    // of the size limit thus get files of eight million bytes without building such a string.
    void write(const std::string& name, std::uintmax_t size = 3) {
        platform::fs::writeFile(folder / name, "");
        fs::resize_file(folder / name, size);
    }

    void writeFiles(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            write(name);
        }
    }

    void match(const Export::Collections& collections, const Export::DensityScaleByIdentifier& scales,
               Barrel::Kind platform = Barrel::Kind::iOS) {
        Export::matchAssets(folder.path(), collections, scales, platform, logger);
    }

    std::string imageName(const Export::Collections& collections, std::size_t index = 0) const {
        const auto& imagePath = collections.at(index)->latestVersion()->snapshot()->imagePath;
        return imagePath ? fs::path(*imagePath).lexically_relative(folder.path()).string() : "<none>";
    }

    // Anything but a warning is shown as "error: ", so a record of another kind would appear under
    // that label too.
    std::vector<std::string> logs() const {
        std::vector<std::string> texts;
        for (const auto& log : logger.logs) {
            texts.push_back((log.kind == Log::Kind::warning ? "warning: " : "error: ") + log.message);
        }
        return texts;
    }

    // Each asset as "layer identifier: name file(density) …", its contents in order.
    std::vector<std::string> assets(const Export::Collections& collections, std::size_t index = 0) const {
        // Besides building the texts, this checks what must hold for every asset and content: the
        // weak links back to snapshot and asset, a local identifier, and no URL. isBitmap is
        // expected to be false even for a layer that the fixture marks as a bitmap.
        std::vector<std::string> texts;
        const auto& snapshot = collections.at(index)->latestVersion()->snapshot();
        // value() throws when the snapshot has no asset list at all, so a snapshot that matching
        // never reached fails the test instead of looking empty.
        for (const auto& asset : snapshot->assets().value()) {
            EXPECT_EQ(asset->snapshot.lock(), snapshot);
            EXPECT_EQ(asset->displayName, asset->layerName);
            EXPECT_TRUE(asset->identifier.isLocal());
            EXPECT_FALSE(asset->isBitmap);
            EXPECT_FALSE(asset->isAutoExported);
            std::ostringstream text;
            text << asset->layerIdentifier.value_or(Identifier("?")).rawValue() << ": " << asset->displayName;
            for (const auto& content : asset->contents()) {
                EXPECT_EQ(content->asset.lock(), asset);
                EXPECT_FALSE(content->url);
                text << " " << fs::path(content->imagePath.value()).lexically_relative(folder.path()).string() << "("
                     << content->densityScale.value() << ")";
            }
            texts.push_back(text.str());
        }
        return texts;
    }
};

ExportCollection screen(const std::string& sourceIdentifier, std::vector<ExportLayer> layers = {}) {
    return ExportCollection("Home", sourceIdentifier).withLayers(std::move(layers));
}

TEST_F(ExportAssetMatching, TakesThePNGOfTheCollectionOrOfTheDensityOfItsScaleAsItsImage) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        double scale;
        Barrel::Kind platform;
        const char* image;
    };
    const Case cases[] = {
        {"collection image",
         {"S1@2x.jpg", "S1@versionCollection.png", "S10@versionCollection.png"},
         2,
         Barrel::Kind::iOS,
         "S1@versionCollection.png"},
        {"density of scale 1 on android", {"S1@mdpi.png", "S1@xhdpi.png"}, 1, Barrel::Kind::android, "S1@mdpi.png"},
        {"density of scale 2", {"S1@1x.png", "S1@2x.png"}, 2, Barrel::Kind::web, "S1@2x.png"},
        {"this run's image before an earlier one",
         {"S1@2x.png", "S1@versionCollection.png"},
         2,
         Barrel::Kind::iOS,
         "S1@versionCollection.png"},
        {"nested folder", {"older/S1@versionCollection.png"}, 2, Barrel::Kind::iOS, "older/S1@versionCollection.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's folder, so the files of the previous case must go before
        // the next one writes its own.
        fs::remove_all(folder.path());
        fs::create_directories(folder / "older");
        for (const char* file : c.files) {
            write(file);
        }
        auto collections = fixture::collections({screen("S1")});
        match(collections, {{Identifier("S1"), c.scale}}, c.platform);
        EXPECT_EQ(imageName(collections), c.image);
    }
}

TEST_F(ExportAssetMatching, AnExportableSnapshotPrefersItsOwnDensityPNGOverAnEarlierCollectionImage) {
    // For a collection that is not exportable, the same two PNG files lead to versionCollection,
    // as in the test above; being exportable reverses the choice.
    writeFiles({"S1@versionCollection.png", "S1@2x.png", "S1@1x.svg"});
    auto collections = fixture::collections({ExportCollection("Banner", "S1").exportable()});
    match(collections, {{Identifier("S1"), 2}});
    EXPECT_EQ(imageName(collections), "S1@2x.png");
    // The snapshot's own asset carries "snapshot" as its layer identifier, although its files are
    // named after S1. Contents may mix formats, while the collection's image must be a PNG.
    EXPECT_EQ(assets(collections), std::vector<std::string>{"snapshot: Banner S1@1x.svg(1) S1@2x.png(2)"});
}

TEST_F(ExportAssetMatching, ACollectionWithoutAnImageFailsAndLeavesTheCollectionsAfterItUntouched) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        Barrel::Kind platform;
    };
    // Files that must not serve as the image of S2. Its scale is 1, which on Android means mdpi,
    // so xhdpi does not fit; S20 and S show that neither a longer nor a shorter identifier is
    // accepted.
    const Case cases[] = {
        {"a JPG collection image", {"S2@versionCollection.jpg"}, Barrel::Kind::iOS},
        {"another scale's density", {"S2@xhdpi.png"}, Barrel::Kind::android},
        {"another identifier", {"S20@versionCollection.png", "S@versionCollection.png"}, Barrel::Kind::iOS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        write("S1@versionCollection.png");
        for (const char* file : c.files) {
            write(file);
        }
        // S3 has no file either and would fail as well. An error that names Button therefore shows
        // that collections are handled in order and that the first failure stops the loop.
        auto collections = fixture::collections({screen("S1")}, {ExportCollection("Button", "S2"), screen("S3")});
        try {
            match(collections, {{Identifier("S1"), 1}, {Identifier("S2"), 1}, {Identifier("S3"), 1}}, c.platform);
            ADD_FAILURE() << "no error";
        } catch (const ExportingImageError& error) {
            EXPECT_EQ(error.kind(), ExportingImageError::Kind::unusual);
            EXPECT_EQ(error.message(), "Exporting image for symbol \u201CButton\u201D failed.");
        }
        // The image given to S1 before the failure stays: a failed matching is not rolled back.
        EXPECT_EQ(imageName(collections, 0), "S1@versionCollection.png");
        EXPECT_EQ(imageName(collections, 2), "<none>");
    }
}

TEST_F(ExportAssetMatching, ACollectionMissingFromTheScalesHasNoImage) {
    write("S1@versionCollection.png");
    auto collections = fixture::collections({screen("S1")});
    // The image file exists, so the error comes from the missing scale entry alone. Every
    // collection passed in needs an entry in the scales.
    EXPECT_THROW(match(collections, {}), ExportingImageError);
}

TEST_F(ExportAssetMatching, AnEmptyOutputFolderFailsTheMatching) {
    auto collections = fixture::collections({screen("S1")});
    try {
        // An empty folder is reported as a platform::Error that names the folder, not as a failed
        // image of the first collection.
        match(collections, {{Identifier("S1"), 2}});
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), "No files in directory " + folder.path().string());
    }
}

TEST_F(ExportAssetMatching, GivesEachExportableLayerTheImagesNamedExactlyByItsExportIdentifier) {
    // Only four of these files belong to L1 and X9 with a known density and format. The rest each
    // break one rule: a suffix that is no density, an unsupported format, an upper-case extension,
    // an unknown 7x, a second at sign, no at sign, or the identifier of another layer.
    writeFiles({"S1@versionCollection.png", "L1@1x.png", "L1@2x.svg", "L1@1x.pdf", "L1@versionCollection.png",
                "L1@3x.tiff", "L1@2x.PNG", "L1@7x.png", "L1@2x@old.png", "L10@1x.png", "L1.png", "X9@4x.png",
                "X9@4x.jpg", "L2@1x.png", "export_output.json"});
    auto vector = ExportLayer("L1", "Icon");
    auto bitmap = ExportLayer("L2", "Photo").bitmap().exportedAs("X9");
    auto hidden = ExportLayer("L10", "Hidden").notExportable();
    auto collections = fixture::collections({screen("S1", {vector, hidden, bitmap})});
    match(collections, {{Identifier("S1"), 2}});
    EXPECT_EQ(assets(collections), (std::vector<std::string>{"L1: Icon L1@1x.pdf(1) L1@1x.png(1) L1@2x.svg(2)",
                                                             "L2: Photo X9@4x.jpg(4) X9@4x.png(4)"}));
    EXPECT_TRUE(logs().empty());
    const auto& contents = collections.front()->latestVersion()->snapshot()->assets()->front()->contents();
    using Format = ModelKit::Asset::Content::Format;
    EXPECT_EQ(contents.at(0)->format, Format::pdf);
    EXPECT_EQ(contents.at(1)->format, Format::png);
    EXPECT_EQ(contents.at(2)->format, Format::svg);
}

TEST_F(ExportAssetMatching, ALayerWithoutImagesIsLoggedAndOneWithOnlyUnusableImagesIsLeftOutSilently) {
    // L1 has no file at all and is logged. L2 has one, but its suffix is no density, so the layer
    // is dropped without a record. L3 occurs twice, and only the first layer with that identifier
    // receives an asset.
    writeFiles({"S1@versionCollection.png", "L2@versionCollection.png", "L3@1x.png"});
    auto collections = fixture::collections(
        {screen("S1", {ExportLayer("L1", "Missing"), ExportLayer("L2", "Unusable"), ExportLayer("L3", "Fine"),
                       ExportLayer("L3", "Twin"), ExportLayer("L4", "Hidden").notExportable()})});
    match(collections, {{Identifier("S1"), 2}});
    EXPECT_EQ(assets(collections), std::vector<std::string>{"L3: Fine L3@1x.png(1)"});
    EXPECT_EQ(logs(), std::vector<std::string>{"error: Exporting image for layer \u201CMissing\u201D in failed"});
}

TEST_F(ExportAssetMatching, AnImageLargerThanEightMillionBytesIsIgnoredWithAWarning) {
    write("S1@versionCollection.png");
    // The limit is inclusive: 8,000,000 bytes are accepted and one byte more is not.
    write("L1@1x.png", 8'000'000);
    write("L1@2x.png", 8'000'001);
    write("L2@1x.png", 8'000'001);
    auto collections = fixture::collections({screen("S1", {ExportLayer("L1", "Icon"), ExportLayer("L2", "Photo")})});
    match(collections, {{Identifier("S1"), 2}});
    // L1 keeps its smaller image. L2 loses its only one and is left out, with the size warning as
    // its sole record.
    EXPECT_EQ(assets(collections), std::vector<std::string>{"L1: Icon L1@1x.png(1)"});
    EXPECT_EQ(logs(), (std::vector<std::string>{"warning: Ignoring asset content image with size 8000001",
                                                "warning: Ignoring asset content image with size 8000001"}));
}

TEST_F(ExportAssetMatching, EveryCollectionGetsItsAssetsListEvenWhenEmpty) {
    writeFiles({"S1@versionCollection.png", "S2@versionCollection.png"});
    auto collections = fixture::collections({screen("S1"), screen("S2", {ExportLayer("L1", "Gone")})});
    match(collections, {{Identifier("S1"), 2}, {Identifier("S2"), 2}});
    for (std::size_t index = 0; index < collections.size(); ++index) {
        // The comparison is with a list that is present but empty. A snapshot whose list was never
        // set would not be equal, so both the collection without layers and the one whose layer
        // has no file must have been given one.
        EXPECT_EQ(collections[index]->latestVersion()->snapshot()->assets(), ModelKit::Snapshot::Assets{});
    }
    EXPECT_EQ(logs(), std::vector<std::string>{"error: Exporting image for layer \u201CGone\u201D in failed"});
}

} // namespace
} // namespace quarveltool
