/*
 * Checks the list of sketchtool requests that Export::exportRequests plans for a set of
 * collections and, in the last test, how exportAssets carries such a plan out with a fake tool. A
 * plan has cropped collection images first, then the items grouped by density, along with a map of
 * the scale chosen for each collection. Most tests pass their collections through plan and compare
 * the short texts of describe, so the order of requests counts as well. Planning also writes the
 * density scale into the snapshots, and several tests read it back from there.
 */
#include "QuarvelTool/Subcommands/Export.hpp"

#include "QuarvelTool/ExportModelFixture.hpp"
#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "Support/PropertyListFixture.hpp"

#include "Platform/SignalCleanup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace quarveltool {
namespace {

using fixture::ExportCollection;
using fixture::ExportLayer;
using ModelKit::Barrel;
using ModelKit::Identifier;

const std::filesystem::path document = "/Design/App.sketch";

// "png 2x @1 [L1,L2]", with " cropped" when asked: one request in a form that a failing test shows at a glance.
std::string describe(const SketchTool::ExportRequest& request) {
    std::ostringstream text;
    text << request.formats.description() << " " << request.suffix << " @" << request.scale << " [";
    // Empty before the first identifier and a comma from then on, so the list has no trailing
    // comma.
    std::string separator;
    for (const auto& identifier : request.identifiers) {
        text << separator << identifier.rawValue();
        separator = ",";
    }
    text << "]" << (request.shouldCrop ? " cropped" : "");
    return text.str();
}

std::vector<std::string> describe(const std::vector<SketchTool::ExportRequest>& requests) {
    std::vector<std::string> texts;
    for (const auto& request : requests) {
        texts.push_back(describe(request));
    }
    return texts;
}

// The defaults are density scale 2 on iOS with no replaced identifiers, so a test names just the
// values it is about.
Export::ExportRequestPlan plan(const Export::Collections& collections, double densityScale = 2,
                               Barrel::Kind platform = Barrel::Kind::iOS,
                               const std::map<std::string, std::string>& exportIdentifiers = {}) {
    return Export::exportRequests(collections, densityScale, document, platform, exportIdentifiers);
}

ExportCollection screen(const std::string& sourceIdentifier) {
    return {"Screen " + sourceIdentifier, sourceIdentifier};
}

TEST(ExportRequests, RequestsEachCollectionImageAtScaleTwoOrOneWhenTooLargeForTwo) {
    auto collections =
        fixture::collections({screen("S1").sized(15'000, 15'000), screen("S2").sized(20'000, 20'000), screen("S3")},
                             {ExportCollection("Button", "C1").sized(120, 44)});
    auto result = plan(collections);
    // S1 at scale 2 has 30,000 × 30,000 = 900 million pixels and fits the limit of a billion. S2
    // would have 40,000 × 40,000 = 1.6 billion and falls back to scale 1. Collections of equal
    // scale share one request, the lower scale comes first, and identifiers are sorted, which puts
    // C1 before S1.
    EXPECT_EQ(describe(result.requests), (std::vector<std::string>{"png versionCollection @1 [S2] cropped",
                                                                   "png versionCollection @2 [C1,S1,S3] cropped"}));
    EXPECT_EQ(result.versionCollectionExportRequestDensityScaleByIdentifier,
              (Export::DensityScaleByIdentifier{
                  {Identifier("S1"), 2}, {Identifier("S2"), 1}, {Identifier("S3"), 2}, {Identifier("C1"), 2}}));
    for (const auto& request : result.requests) {
        EXPECT_EQ(request.path, document.string());
    }
}

TEST(ExportRequests, ASnapshotTooLargeForScaleOneFailsBeforeAnythingIsRequested) {
    struct Case {
        std::vector<ExportCollection> screens;
        std::vector<ExportCollection> components;
        std::string description;
    };
    const std::string limitation = "\u201D is too large to export. Due to a limitation in Sketch, it\u2019s only "
                                   "possible to export artboards smaller than 30,000 px \u2A09 30,000 px.";
    // 40,000 × 30,000 is 1.2 billion pixels, too many even at scale 1, whichever side is longer.
    // S3 is larger still, but the error names Wall because the first collection that does not fit
    // ends the planning.
    const Case cases[] = {
        {{screen("S1"), ExportCollection("Wall", "S2").sized(40'000, 30'000), screen("S3").sized(50'000, 50'000)},
         {},
         "Selected artboard \u201CWall" + limitation},
        {{}, {ExportCollection("Mural", "C1").sized(30'000, 40'000)}, "Selected symbol \u201CMural" + limitation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto collections = fixture::collections(c.screens, c.components);
        try {
            // The scale 1.5 differs from the value the fixture starts with, so the snapshots show
            // afterwards how far planning got.
            plan(collections, 1.5);
            ADD_FAILURE() << "no error";
        } catch (const ExportingImageError& error) {
            EXPECT_EQ(error.kind(), ExportingImageError::Kind::tooLarge);
            EXPECT_EQ(error.message(), c.description);
        }
        // The collections before the large one were already given the density scale; those after were not looked at.
        std::vector<std::optional<double>> densityScales;
        for (const auto& collection : collections) {
            densityScales.push_back(collection->latestVersion()->snapshot()->densityScale);
        }
        // The oversized collection has 1.5 too, so its scale is set before its size is checked.
        // The 3 of the last one is the value it was built with.
        auto expected = c.screens.empty() ? std::vector<std::optional<double>>{1.5}
                                          : std::vector<std::optional<double>>{1.5, 1.5, 3};
        EXPECT_EQ(densityScales, expected);
    }
}

TEST(ExportRequests, RendersEachDensityAtItsShareOfTheDensityScaleWithVectorsOnlyAtTheDensityScaleAndPDFAtOne) {
    struct Case {
        double densityScale;
        Barrel::Kind platform;
        std::vector<std::string> requests;
    };
    // Each item scale is the density divided by the density scale: with 2, the 3x images are
    // rendered at 3 / 2 = 1.5. PNG covers both layers, JPG only the bitmap B1, SVG and PDF only
    // the vector V1. SVG appears where the density equals the density scale, so 2.5 yields none,
    // while PDF belongs to the lowest density. The collection image stays at 2 throughout.
    const Case cases[] = {
        {2,
         Barrel::Kind::iOS,
         {"png versionCollection @2 [S1] cropped", "png 1x @0.5 [B1,V1]", "jpg 1x @0.5 [B1]", "pdf 1x @0.5 [V1]",
          "png 1.5x @0.75 [B1,V1]", "jpg 1.5x @0.75 [B1]", "png 2x @1 [B1,V1]", "jpg 2x @1 [B1]", "svg 2x @1 [V1]",
          "png 3x @1.5 [B1,V1]", "jpg 3x @1.5 [B1]", "png 4x @2 [B1,V1]", "jpg 4x @2 [B1]"}},
        {1,
         Barrel::Kind::android,
         {"png versionCollection @2 [S1] cropped", "png mdpi @1 [B1,V1]", "jpg mdpi @1 [B1]", "svg mdpi @1 [V1]",
          "pdf mdpi @1 [V1]", "png hdpi @1.5 [B1,V1]", "jpg hdpi @1.5 [B1]", "png xhdpi @2 [B1,V1]",
          "jpg xhdpi @2 [B1]", "png xxhdpi @3 [B1,V1]", "jpg xxhdpi @3 [B1]", "png xxxhdpi @4 [B1,V1]",
          "jpg xxxhdpi @4 [B1]"}},
        {2.5,
         Barrel::Kind::web,
         {"png versionCollection @2 [S1] cropped", "png 1x @0.4 [B1,V1]", "jpg 1x @0.4 [B1]", "pdf 1x @0.4 [V1]",
          "png 1.5x @0.6 [B1,V1]", "jpg 1.5x @0.6 [B1]", "png 2x @0.8 [B1,V1]", "jpg 2x @0.8 [B1]",
          "png 3x @1.2 [B1,V1]", "jpg 3x @1.2 [B1]", "png 4x @1.6 [B1,V1]", "jpg 4x @1.6 [B1]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.densityScale);
        auto collections = fixture::collections(
            {screen("S1").withLayers({ExportLayer("B1", "Photo").bitmap(), ExportLayer("V1", "Icon")})});
        EXPECT_EQ(describe(plan(collections, c.densityScale, c.platform).requests), c.requests);
        EXPECT_EQ(collections.front()->latestVersion()->snapshot()->densityScale, c.densityScale);
    }
}

TEST(ExportRequests, AnExportableSnapshotIsRenderedAsAnItemInsteadOfACollectionImage) {
    // S1 is exportable as a bitmap and C1 as a vector, which is why S1 appears under JPG and C1
    // under SVG and PDF below. Only S2 is left for the collection image request.
    auto collections = fixture::collections(
        {screen("S1").sized(100, 50).exportable(true).withLayers({ExportLayer("L1")}), screen("S2")},
        {ExportCollection("Glyph", "C1").sized(24, 24).exportable()});
    auto result = plan(collections, 1);
    EXPECT_EQ(
        describe(result.requests),
        (std::vector<std::string>{"png versionCollection @2 [S2] cropped", "png 1x @1 [C1,L1,S1]", "jpg 1x @1 [S1]",
                                  "svg 1x @1 [C1,L1]", "pdf 1x @1 [C1,L1]", "png 1.5x @1.5 [C1,L1,S1]",
                                  "jpg 1.5x @1.5 [S1]", "png 2x @2 [C1,L1,S1]", "jpg 2x @2 [S1]",
                                  "png 3x @3 [C1,L1,S1]", "jpg 3x @3 [S1]", "png 4x @4 [C1,L1,S1]", "jpg 4x @4 [S1]"}));
    // The map still lists S1 and C1, which have no collection image request, so it covers every
    // collection and not just those requested.
    EXPECT_EQ(result.versionCollectionExportRequestDensityScaleByIdentifier,
              (Export::DensityScaleByIdentifier{{Identifier("S1"), 2}, {Identifier("S2"), 2}, {Identifier("C1"), 2}}));
}

TEST(ExportRequests, OnlyCollectionImagesAreRequestedUnderTheirExportIdentifiers) {
    auto exported = ExportLayer("L1", "Logo").exportedAs("X1");
    auto hidden = ExportLayer("L2", "Hidden").bitmap().notExportable();
    auto collections = fixture::collections({screen("S1").withLayers({exported, hidden}), screen("S2")});
    // S1 is requested as E1, while S2 has no entry and keeps its own identifier. The entry for L1
    // has no effect: layers go by the identifier they are exported as, here X1.
    auto result = plan(collections, 4, Barrel::Kind::iOS, {{"S1", "E1"}, {"L1", "E2"}});
    auto requests = describe(result.requests);
    // One collection image, five PNGs, one PDF and one SVG. The hidden bitmap layer adds nothing,
    // so there is no JPG.
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[0], "png versionCollection @2 [E1,S2] cropped");
    EXPECT_EQ(requests[1], "png 1x @0.25 [X1]");
    EXPECT_EQ(requests[2], "pdf 1x @0.25 [X1]");
    EXPECT_EQ(requests[7], "svg 4x @1 [X1]");
}

TEST(ExportRequests, ALargeItemIsLeftOutOfTheScalesAtWhichItExceedsThePixelLimit) {
    auto collections = fixture::collections({screen("S1").withLayers(
        {ExportLayer("L1", "Huge").sized(40'000, 40'000).bitmap(), ExportLayer("L2", "Small").bitmap()})});
    std::vector<std::string> pngRequests;
    for (const auto& request : plan(collections, 2).requests) {
        // Collection images are PNGs too and are told apart by being cropped.
        if (request.formats == SketchTool::ExportRequest::Formats::png && !request.shouldCrop) {
            pngRequests.push_back(describe(request));
        }
    }
    // The item scale applies to both sides. L1 at 0.75 has 30,000 × 30,000 = 900 million pixels
    // and stays; at 1 it has 1.6 billion and goes, while L2 is still rendered in the same request.
    EXPECT_EQ(pngRequests, (std::vector<std::string>{"png 1x @0.5 [L1,L2]", "png 1.5x @0.75 [L1,L2]", "png 2x @1 [L2]",
                                                     "png 3x @1.5 [L2]", "png 4x @2 [L2]"}));
}

TEST(ExportRequests, ThePixelLimitKeepsItemsOfAtMostABillionPixels) {
    // A has exactly a billion pixels, C a thousand more and B 1.6 billion. Only A passes at scale
    // 1; halving both sides quarters the count, so all three pass at 0.5.
    std::set<Export::ExportableItemData> items{{Identifier("A"), {1'000, 1'000'000}},
                                               {Identifier("B"), {40'000, 40'000}},
                                               {Identifier("C"), {1'000, 1'000'001}}};
    EXPECT_EQ(Export::identifiersToCreateExportRequest(1, items), (std::set<Identifier>{Identifier("A")}));
    EXPECT_EQ(Export::identifiersToCreateExportRequest(0.5, items),
              (std::set<Identifier>{Identifier("A"), Identifier("B"), Identifier("C")}));
    // At 2 even A has four billion pixels. With nothing left the result is no value instead of an
    // empty set, so no request without items is made from it.
    EXPECT_EQ(Export::identifiersToCreateExportRequest(2, items), std::nullopt);
}

TEST(ExportRequests, ItemsSharingAnIdentifierAreOneItemWithTheFirstSize) {
    auto small = ExportLayer("L1", "Small").bitmap().exportedAs("X");
    auto huge = ExportLayer("L2", "Huge").sized(40'000, 40'000).bitmap().exportedAs("X");
    for (bool smallFirst : {true, false}) {
        SCOPED_TRACE(smallFirst);
        // Both layers are exported as X. At scale 1 the small one fits and the huge one, with 1.6
        // billion pixels, does not, so whether X is requested at 1x tells which size was kept.
        auto layers = smallFirst ? std::vector<ExportLayer>{small, huge} : std::vector<ExportLayer>{huge, small};
        auto requests = describe(plan(fixture::collections({screen("S1").withLayers(layers)}), 1).requests);
        auto rendersAtOne = std::find(requests.begin(), requests.end(), "png 1x @1 [X]") != requests.end();
        EXPECT_EQ(rendersAtOne, smallFirst);
    }
}

TEST(ExportRequests, ACollectionWithoutSourceIdentifierFailsBeforeAnythingIsRequested) {
    // The valid S1 comes first, yet the caller gets only the exception and no partial plan.
    auto collections = fixture::collections({screen("S1"), ExportCollection("Loose", std::nullopt)});
    try {
        plan(collections);
        ADD_FAILURE() << "no error";
    } catch (const ExportingImageError& error) {
        EXPECT_EQ(error.kind(), ExportingImageError::Kind::unusual);
        EXPECT_EQ(error.message(), "Exporting image for artboard \u201CLoose\u201D failed.");
    }
}

TEST(ExportRequests, ExportAssetsRendersThePlannedRequestsIntoTheOutputFolder) {
    testing::FakeSketchToolControl control;
    auto directivesPath = control.folder() / "directives.plist";
    // The directives are written to disk and read back because exportAssets takes them as a
    // SketchDirectives, which here comes from a property list file. They and the SketchTool both
    // name the fake executable.
    fixture::artboardDirectives()
        .with("sketchtoolPath", fixture::Plist::text(testing::FakeSketchToolControl::executable))
        .with("version", fixture::Plist::text("2025"))
        .write(directivesPath, fixture::PlistFormat::xml);
    auto directives = SketchDirectives::read(directivesPath);
    SketchTool sketchTool(testing::FakeSketchToolControl::executable, "TAG");
    auto output = control.folder() / "output";
    auto collections = fixture::collections({screen("S1").withLayers({ExportLayer("L1", "Icon").bitmap()})});

    Logger logger;
    auto scales = Export::exportAssets(collections, 2, document, output, directives, sketchTool, Barrel::Kind::iOS, 0.7,
                                       {{"S1", "E1"}}, logger);

    // The result is keyed by the source identifier S1, although the tool was asked for E1.
    EXPECT_EQ(scales, (Export::DensityScaleByIdentifier{{Identifier("S1"), 2}}));
    auto runs = control.recordedArguments();
    // One run for the collection image and, since the only layer is a bitmap, one PNG and one JPG
    // run for each of the five densities: 1 + 5 × 2 = 11.
    ASSERT_EQ(runs.size(), 11u);
    // The run is found by its item and not by position, so the test does not depend on the order
    // in which the runs were recorded.
    auto collectionRun = std::find_if(runs.begin(), runs.end(), [](const auto& arguments) {
        return std::find(arguments.begin(), arguments.end(), "--items=E1") != arguments.end();
    });
    ASSERT_NE(collectionRun, runs.end());
    EXPECT_EQ(*collectionRun,
              (std::vector<std::string>{"export", "layers", "--items=E1", "--formats=png", "--scales=2.0",
                                        "--compression=0.7", "--use-id-for-name=YES", "--cropped=YES",
                                        "--output=" + (output / "sketchtool/versionCollection").string(),
                                        document.string()}));
    // The tool was given E1, yet the file ends up under S1, the collection's own identifier.
    // Results also move from the work folder's subfolder for their suffix to the top of the output
    // folder, with the suffix in the name.
    EXPECT_TRUE(std::filesystem::exists(output / "S1@versionCollection.png"));
    EXPECT_TRUE(std::filesystem::exists(output / "L1@1.5x.jpg"));
    // The work folder goes once the command keeps its output.
    platform::SignalCleanup::keepAll();
    EXPECT_FALSE(std::filesystem::exists(output / "sketchtool"));
}

} // namespace
} // namespace quarveltool
