/*
 * Converts small Sketch pages written as JSON and checks the version collections, snapshots and
 * virtual components that come out. Each test builds its pages from nested layer helpers, hands
 * them to a ConversionFixture and names the artboards or symbol masters to convert. The
 * VersionCollections tests convert everything in one call. The PageLevelConversion tests convert
 * and release one collection at a time, and check that this gives the same result and frees what
 * was released.
 */
#include "QuarvelKit/Support/ConversionFixtures.hpp"

#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Snapshot.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using namespace QuarvelKitTests;
using QuarvelKit::Quarvel;
using QuarvelKit::QuarvelOptions;

// Puts a comma before each layer once some text has been gathered, so the result can stand inside
// a JSON array. A layer after the first must not be empty, or its comma would be left dangling.
std::string join(std::initializer_list<std::string> layers) {
    std::string joined;
    for (const auto& layer : layers) {
        joined += (joined.empty() ? "" : ",") + layer;
    }
    return joined;
}

// An index past the last collection throws from at, so a conversion that gives too few collections
// fails the test instead of reading beyond the vector.
const ModelKit::Snapshot& snapshot(const Quarvel::VersionCollectionsAndVirtualComponents& result, std::size_t index) {
    return *result.versionCollections.at(index)->latestVersion()->snapshot();
}

// Starts with a comma because it is appended to the members a layer already has.
const std::string png = R"(, "exportOptions": {"exportFormats": [{"scale": 1, "fileFormat": "png"}]})";
// A style whose one enabled fill is enough to make a plain rectangle count as a bitmap, which the
// snapshot of artboard C below depends on.
const std::string imageFill =
    R"(, "style": {"_class": "style", "fills": [{"_class": "fill", "isEnabled": true, "fillType": 4,
        "contextSettings": {"opacity": 1, "blendMode": 0}}], "contextSettings": {"opacity": 1, "blendMode": 0}})";

TEST(VersionCollections, AScreenCarriesItsTreeLinksAndSourceFile) {
    // The artboard lies at (100, 50) on its page. The expected JSON keeps that point only in the
    // source file's coordinates, while the root layer starts at (0, 0) and R keeps its place
    // within the artboard.
    ConversionFixture fixture(
        {page("P1", artboard("A", {100, 50, 200, 100}, rectangle("R", {10, 0, 10, 10}, flowMember("back"))))},
        R"("do_objectID": "DOC")");
    auto result = fixture.converter()->versionCollectionsAndVirtualComponents({"A"}, "SHARE", "Design.sketch");
    // The comparison is of plain text, so the order of the members and the absence of spaces count
    // too. The "back" flow of R comes out as a link whose destination is "previous".
    EXPECT_EQ(
        importJson(result.versionCollections),
        R"([{"name":"A","sourceId":"A","latestVersion":{"snapshot":{"width":200,"height":100,"source":"sketch",)"
        R"("componentIds":[],"componentNames":[],"assets":[],"layers":[{"name":"A","sourceId":"A","type":"group",)"
        R"("layers":[{"name":"R","sourceId":"R","type":"shape","rect":{"x":10,"y":0,"width":10,"height":10},)"
        R"("rotation":0,"borderRadius":0,"opacity":1,"blendMode":"normal","exportable":false,"fills":[],"borders":[],)"
        R"("shadows":[],"exportsBitmap":false}],"rect":{"x":0,"y":0,"width":200,"height":100},"rotation":0,)"
        R"("borderRadius":0,"opacity":1,"blendMode":"normal","exportable":false,"fills":[],"borders":[],"shadows":[],)"
        R"("exportsBitmap":false}],"links":[{"layerSourceId":"R","rect":{"x":10,"y":0,"width":10,"height":10},)"
        R"("destination":{"type":"previous"}}],"sourceFile":{"id":"DOC","name":"Design.sketch","pageId":"P1",)"
        R"("pageName":"Page P1","coordinates":{"x":100,"y":50},"shareId":"SHARE"},"exportable":false,)"
        R"("exportsBitmap":false}}}])");
    EXPECT_TRUE(result.virtualComponents.empty());
    EXPECT_TRUE(result.exportIdentifierBySourceIdentifier.empty());
}

// Nothing reads the Sketch layers once a tree is stored, so no node keeps its own: neither the layers of the
// flattened tree nor the groups it leaves out.
TEST(VersionCollections, StoredTreesKeepNoSketchLayers) {
    ConversionFixture fixture(
        {page("P", artboard("A", {0, 0, 100, 100}, group("G", {10, 10, 50, 50}, rectangle("R", {0, 0, 10, 10}))))});
    auto result = fixture.convert({"A"});
    // The walk starts from the stored tree and not from the flattened layers, because the group G
    // appears only in the tree.
    std::vector<std::shared_ptr<ModelKit::Layer>> pending = *snapshot(result, 0).layers();
    std::vector<std::string> visited;
    while (!pending.empty()) {
        auto layer = pending.back();
        pending.pop_back();
        visited.push_back(layer->name.str());
        EXPECT_FALSE(layer->sketchLayer) << layer->name;
        // A layer without a kind, or of a kind that is no group, has no children to add.
        if (const auto* group = layer->kind() ? layer->kind()->asGroup() : nullptr) {
            pending.insert(pending.end(), group->layers.begin(), group->layers.end());
        }
    }
    // Shows that the walk reached all three layers; an empty tree would otherwise pass without one
    // check. Each group has a single child, so taking from the back still visits them from the
    // outside in.
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "G", "R"}));
}

TEST(VersionCollections, IdentifiersFoundNowhereGiveNothing) {
    ConversionFixture fixture({page("P1", artboard("A", {0, 0, 10, 10}, ""))});
    // Asking for nothing and asking for an unknown identifier are both valid and give empty
    // results, not an error.
    for (const auto& identifiers : {std::vector<std::string>{}, std::vector<std::string>{"Z"}}) {
        auto result = fixture.convert(identifiers);
        EXPECT_TRUE(result.versionCollections.empty());
        EXPECT_TRUE(result.virtualComponents.empty());
        EXPECT_TRUE(result.exportIdentifierBySourceIdentifier.empty());
    }
}

TEST(VersionCollections, ArtboardsNameTheirExportIdentifiers) {
    const std::string export7 = tindrelMember(R"({"exportIdentifier": "E7"})");
    ConversionFixture fixture(
        {page("P1", join({artboard("A", {0, 0, 10, 10}, "", export7), artboard("B", {20, 0, 10, 10}, "", export7),
                          symbolMaster("M", "S", {40, 0, 10, 10}, "", export7), artboard("C", {60, 0, 10, 10}, "")}))});
    auto result = fixture.convert({"A", "B", "M", "C"});
    // A and B share one export identifier and both keep their entry, since the map is keyed by the
    // source identifier. The symbol master M is left out although it carries the same member, and
    // C has none to give.
    EXPECT_EQ(result.exportIdentifierBySourceIdentifier,
              (std::map<std::string, std::string>{{"A", "E7"}, {"B", "E7"}}));
}

// Layers that only touch the artboard's edge or corner stay out.
TEST(VersionCollections, PageLayersOverlappingAnArtboardJoinItsLayers) {
    ConversionFixture fixture(
        {page("P1", join({rectangle("Below", {90, 90, 20, 20}), rectangle("Far", {500, 500, 10, 10}),
                          artboard("A", {100, 100, 100, 100}, rectangle("R", {10, 10, 10, 10})),
                          rectangle("Above", {150, 150, 100, 100}), sketchLayer("slice", "S", {120, 120, 10, 10}),
                          artboard("B", {180, 100, 100, 100}, ""), artboard("Beside", {200, 100, 100, 100}, ""),
                          rectangle("Corner", {90, 200, 10, 10})}))});
    auto result = fixture.convert({"A"});
    // Joined layers are cut to the artboard and moved to its origin: Below spans 90 to 110 both
    // ways, so 10 by 10 remains at (0, 0), and B, from x 180, leaves a strip 20 wide at x 80.
    // Layers listed before A come before R and those listed after it come after R. The slice S
    // overlaps but does not join. Beside starts at x 200, just where A ends, and Corner meets A
    // only at the point (100, 200).
    EXPECT_EQ(outline(result), "A@0,0,100x100{Below@0,0,10x10 R@10,10,10x10 Above@50,50,50x50 B@80,0,20x100{}}");
    // Layers that reach over the edges do not move the artboard's own position.
    EXPECT_EQ(snapshot(result, 0).sourceFile->coordinates, (platform::Point{100, 100}));
}

TEST(VersionCollections, NestedArtboardsStandAloneWhereTheirParentPutsThem) {
    ConversionFixture fixture({page(
        "P1", join({group("G", {50, 50, 300, 300}, artboard("N", {10, 20, 100, 100}, rectangle("R", {0, 0, 5, 5}))),
                    rectangle("Over", {0, 0, 500, 500}), artboard("A", {600, 0, 10, 10}, "")}))});
    auto result = fixture.convert({"A", "N"});
    // N comes first although it was asked for second, so the order of the request does not decide.
    // The check stops the test on failure because the lines below read index 0 as N.
    ASSERT_EQ(collectionNames(result), (std::vector<std::string>{"N", "A"}));
    // These are N's coordinates within the group G; on the page it lies at (60, 70).
    EXPECT_EQ(snapshot(result, 0).sourceFile->coordinates, (platform::Point{10, 20}));
    // The one layer is N's own R. Over covers N on the page but does not join it, unlike the page
    // layers around an artboard that lies directly on the page.
    EXPECT_EQ(snapshot(result, 0).layers()->front()->kind()->asGroup()->layers.size(), 1u);
}

TEST(VersionCollections, SymbolMastersBecomeComponentsWhenAsked) {
    ConversionFixture fixture(
        {page("P1", symbolMaster("M", "S", {0, 0, 10, 10}, "", png + R"(, "name": "Kit/Icon")"))});
    auto asComponent =
        fixture.convert({"M"}, QuarvelOptions::deterministicOutput | QuarvelOptions::convertSymbolsToComponents);
    // As a component the master keeps only the part of its name after the slash, and its export
    // format makes the snapshot exportable. As a screen, below, the same master keeps the full
    // name and is not exportable.
    EXPECT_EQ(collectionNames(asComponent), std::vector<std::string>{"Icon"});
    EXPECT_TRUE(snapshot(asComponent, 0).isExportable);
    // The collection must really be of the derived type, which its name and snapshot alone would
    // not show.
    EXPECT_TRUE(std::dynamic_pointer_cast<ModelKit::Component>(asComponent.versionCollections.front()));

    auto asScreen = fixture.convert({"M"});
    EXPECT_EQ(collectionNames(asScreen), std::vector<std::string>{"Kit/Icon"});
    EXPECT_FALSE(snapshot(asScreen, 0).isExportable);
}

TEST(VersionCollections, SnapshotsExportBitmapsWhenTheirTreesShowOne) {
    ConversionFixture fixture(
        {page("P1", join({artboard("A", {0, 0, 100, 100}, rectangle("R", {0, 0, 10, 10})),
                          artboard("B", {200, 0, 100, 100}, sketchLayer("bitmap", "I", {0, 0, 10, 10})),
                          artboard("C", {400, 0, 100, 100}, rectangle("F", {0, 0, 10, 10}, imageFill))}))});
    auto result = fixture.convert({"A", "B", "C"});
    // The three artboards differ in one layer: a plain rectangle, a bitmap layer, and a rectangle
    // with an image fill. Either of the last two is enough to set the flag.
    EXPECT_FALSE(snapshot(result, 0).exportsBitmap);
    EXPECT_TRUE(snapshot(result, 1).exportsBitmap);
    EXPECT_TRUE(snapshot(result, 2).exportsBitmap);
}

// The layer option is 2 for a slice limited to its own group and 0 for one that is not. Doubled
// braces stand for single ones in the format string.
std::string slice(std::string_view identifier, Frame frame, bool exportsGroupOnly) {
    return sketchLayer("slice", identifier, frame,
                       fmt::format(R"(, "exportOptions": {{"layerOptions": {}, "exportFormats": [{{"scale": 1}}]}})",
                                   exportsGroupOnly ? 2 : 0));
}

bool sliceExportsBitmap(const Quarvel::VersionCollectionsAndVirtualComponents& result, std::string_view identifier) {
    // Searches the first snapshot only, in its flattened layers, so the artboard under test must
    // be the first collection.
    for (const auto& layer : *snapshot(result, 0).flattenedLayers) {
        if (layer->sourceIdentifier.rawValue() == identifier) {
            return layer->exportsBitmap;
        }
    }
    // A slice that is missing must not pass for one that exports no bitmap, so it throws instead
    // of returning false.
    throw std::logic_error("no such layer");
}

// A bitmap that only touches a slice's edge does not lie under it.
TEST(VersionCollections, SlicesExportBitmapsThatLieUnderThemWithinTheirScope) {
    auto bitmap = [](std::string_view identifier, Frame frame) { return sketchLayer("bitmap", identifier, frame); };
    ConversionFixture fixture({page(
        "P1", artboard("A", {0, 0, 400, 400},
                       join({group("G1", {0, 0, 100, 100},
                                   join({slice("S1", {0, 0, 50, 50}, true), bitmap("I1", {10, 10, 10, 10})})),
                             group("G2", {0, 0, 100, 100}, slice("S2", {0, 0, 50, 50}, true)),
                             slice("S3", {5, 5, 10, 10}, false),
                             symbolMaster("M", "SM", {200, 0, 100, 100},
                                          join({slice("S4", {0, 0, 50, 50}, false), bitmap("I4", {20, 20, 10, 10})})),
                             symbolMaster("N", "SN", {300, 0, 100, 100}, slice("S5", {0, 0, 50, 50}, false)),
                             bitmap("I5", {300, 0, 10, 10}), slice("S6", {150, 150, 10, 10}, false),
                             bitmap("I6", {160, 150, 10, 10})})))});
    auto result = fixture.convert({"A"});
    // I1 covers 10 to 20 both ways, inside S1 and in the same group. It is listed after the slice,
    // so the order within the list does not matter here.
    EXPECT_TRUE(sliceExportsBitmap(result, "S1"));
    // S2 covers the same area as S1, so I1 lies within it too, but I1 belongs to G1 and S2 is
    // limited to G2.
    EXPECT_FALSE(sliceExportsBitmap(result, "S2"));
    // S3 covers 5 to 15 and meets I1 from 10 to 15. It is not limited to a group, so a bitmap
    // inside G1 counts.
    EXPECT_TRUE(sliceExportsBitmap(result, "S3"));
    EXPECT_TRUE(sliceExportsBitmap(result, "S4"));
    // I5 lies within S5, whose area starts at (300, 0) in the artboard, but it is outside the
    // symbol master N. A master bounds its slices even when they are not limited to a group; S4
    // finds I4 because both are in M.
    EXPECT_FALSE(sliceExportsBitmap(result, "S5"));
    // S6 ends at x 160, where I6 begins.
    EXPECT_FALSE(sliceExportsBitmap(result, "S6"));
}

TEST(VersionCollections, ComponentNamesAndIdentifiersSortWithoutRegardToCase) {
    auto instance = [](std::string_view identifier, std::string_view componentName, std::string_view componentId) {
        return group(identifier, {0, 0, 10, 10}, "",
                     tindrelMember(fmt::format(R"({{"componentName": "{}", "componentIdentifier": "{}"}})",
                                               componentName, componentId)));
    };
    ConversionFixture fixture({page("P1", artboard("A", {0, 0, 100, 100},
                                                   join({instance("G1", "beta", "c2"), instance("G2", "Alpha", "C1"),
                                                         instance("G3", "beta", "c2")})))});
    auto result = fixture.convert({"A"});
    // G1 and G3 are instances of the same component, which is listed once. Names and identifiers
    // are two separate sorted lists.
    EXPECT_EQ(snapshot(result, 0).componentNames, (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(snapshot(result, 0).componentIdentifiers,
              (std::vector<ModelKit::Identifier>{ModelKit::Identifier("C1"), ModelKit::Identifier("c2")}));
}

// A sort kind with the names it should give for the same four artboards, in order.
struct SortCase {
    Quarvel::SortKind sortKind;
    std::vector<std::string> names;
};

class VersionCollectionOrderTests : public testing::TestWithParam<SortCase> {};

TEST_P(VersionCollectionOrderTests, OrdersTheCollectionsByTheSortKind) {
    auto named = [](std::string_view identifier, Frame frame, std::string_view name) {
        return artboard(identifier, frame, "", fmt::format(R"(, "name": "{}")", name));
    };
    ConversionFixture fixture(
        {page("P1", join({named("A", {500, 0, 100, 100}, "screen 10"), named("B", {0, 0, 100, 100}, "Screen 2"),
                          named("C", {250, 0, 100, 100}, "screen 2")})),
         page("P2", named("D", {0, 900, 100, 100}, "Screen 1"))});
    // The identifiers are passed from last to first, so the layer list, name and position orders
    // cannot come from merely keeping the order of the request.
    auto result = fixture.convert({"D", "C", "B", "A"}, QuarvelOptions::deterministicOutput, GetParam().sortKind);
    EXPECT_EQ(collectionNames(result), GetParam().names);
}

// By name, 2 sorts before 10 because digits compare as numbers, and "Screen 2" and "screen 2"
// differ only in case. By position, B, C and A follow their x of 0, 250 and 500, and D, at y 900
// on the second page, comes last.
INSTANTIATE_TEST_SUITE_P(
    SortKinds, VersionCollectionOrderTests,
    testing::Values(SortCase{Quarvel::SortKind::layerList, {"screen 10", "Screen 2", "screen 2", "Screen 1"}},
                    SortCase{Quarvel::SortKind::reverseLayerList, {"Screen 1", "screen 2", "Screen 2", "screen 10"}},
                    SortCase{Quarvel::SortKind::name, {"Screen 1", "Screen 2", "screen 2", "screen 10"}},
                    SortCase{Quarvel::SortKind::position, {"Screen 2", "screen 2", "screen 10", "Screen 1"}}));

} // namespace

namespace {

// An instance of the symbol, detached into a group of one rectangle.
std::string detachedInstance(std::string_view identifier, std::string_view symbolIdentifier) {
    // The symbol identifier in the user info is what ties the group to its master. Each brace is
    // doubled for the format string, so the six at the end close three objects: the frame, the
    // instance and the detach entry.
    return group(identifier, {10, 10, 40, 20}, rectangle(std::string(identifier) + "R", {0, 0, 40, 20}),
                 userInfoMember(fmt::format(R"("com.sketch.detach": {{
                     "symbolMaster": {{"do_objectID": "X", "symbolID": "{}"}},
                     "symbolInstance": {{"do_objectID": "{}I", "frame": {{"_class": "rect", "x": 10, "y": 10,
                     "width": 40, "height": 20}}}}}})",
                                            symbolIdentifier, identifier)));
}

// Artboards listed against their reading order, holding instances of two symbols in the opposite orders, and
// overlapping page layers.
ConversionFixture documentToConvertInSteps() {
    // From left to right the artboards are A2, A3 and A1. Across runs from x 50 to 450 and so
    // reaches into all three, while the masters at y 900 stay clear of it.
    return ConversionFixture({page(
        "P", join({symbolMaster("M1", "S1", {0, 900, 40, 20}, "", R"(, "name": "Buttons/One")"),
                   symbolMaster("M2", "S2", {100, 900, 40, 20}, "", R"(, "name": "Buttons/Two")"),
                   artboard("A1", {400, 0, 100, 100}, join({detachedInstance("G1", "S2"), detachedInstance("H1", "S1")})),
                   artboard("A2", {0, 0, 100, 100}, join({detachedInstance("G2", "S1"), detachedInstance("H2", "S2")})),
                   rectangle("Across", {50, 50, 400, 10}),
                   artboard("A3", {200, 0, 100, 100}, detachedInstance("G3", "S1"))}))});
}

TEST(PageLevelConversion, CollectionsConvertedInAnyOrderGiveTheResultOfOneCall) {
    auto fixture = documentToConvertInSteps();
    const std::vector<std::string> identifiers{"A1", "A2", "A3", "M1"};
    for (auto sortKind : {Quarvel::SortKind::position, Quarvel::SortKind::layerList, Quarvel::SortKind::name}) {
        auto converter = fixture.converter(QuarvelOptions::deterministicOutput, sortKind);
        auto whole = converter->versionCollectionsAndVirtualComponents(identifiers, "SHARE", "Design.sketch");
        auto steps = converter->pageLevelConversion(identifiers, "SHARE", "Design.sketch");
        // Stops the test on a mismatch, since the loops below index both lists by the same
        // positions.
        ASSERT_EQ(steps.versionCollections().size(), whole.versionCollections.size());
        std::vector<std::string> collections(whole.versionCollections.size());
        // Goes from the last collection to the first, against the order of the single call.
        // Counting down to 1 and using position - 1 keeps the unsigned index from wrapping below
        // zero.
        for (auto position = collections.size(); position > 0; --position) {
            steps.convert(position - 1);
            // The JSON has to be taken before the release, which leaves a null pointer in this
            // place.
            collections[position - 1] = importJson(steps.versionCollections()[position - 1]);
            steps.release(position - 1);
            EXPECT_EQ(steps.versionCollections()[position - 1], nullptr);
        }
        for (std::size_t position = 0; position < collections.size(); ++position) {
            EXPECT_EQ(collections[position], importJson(whole.versionCollections[position])) << position;
        }
        // Read after every collection has been converted and released, so the virtual components
        // must not depend on the released trees.
        EXPECT_EQ(importJson(steps.virtualComponents()), importJson(whole.virtualComponents));
        // The same text is expected for all three sort kinds. M2 comes first because A1, the first
        // artboard listed, holds its instance before that of M1, and the root layers keep the
        // listed order even where sorting by position puts A2 first.
        EXPECT_EQ(importJson(whole.virtualComponents),
                  R"([{"sourceId":"M2","name":"Two","rootLayerSourceIds":["A1","A2"]},)"
                  R"({"sourceId":"M1","name":"One","rootLayerSourceIds":["A1","A2","A3"]}])");
    }
}

TEST(PageLevelConversion, ConvertingAReleasedCollectionEndsTheProcess) {
    ConversionFixture fixture({page("P", join({artboard("A", {0, 0, 100, 100}, rectangle("R", {10, 10, 50, 50})),
                                               artboard("B", {200, 0, 100, 100}, "")}))});
    auto converter = fixture.converter(QuarvelOptions::deterministicOutput, Quarvel::SortKind::position);
    auto steps = converter->pageLevelConversion({"A", "B"}, std::nullopt, std::nullopt);
    steps.convert(0);
    steps.release(0);
    // B is released without ever being converted, so both ways of reaching a released collection
    // are covered.
    steps.release(1);
    // The statement runs in a child process, so its death leaves this one able to check the next.
    // The backslash is doubled to reach the pattern as one, which makes the full stop literal.
    EXPECT_DEATH(steps.convert(1), "A released version collection was asked to be converted\\.");
    EXPECT_DEATH(steps.convert(0), "A released version collection was asked to be converted\\.");
}

// Page layers that overlap an artboard are copied into it, so artboards stacked at one place hold every other
// layer of the stack each: the converter keeps none of a converted tree once its collection is let go.
TEST(PageLevelConversion, ACollectionLetGoIsFreedWithItsLayers) {
    constexpr std::size_t stacked = 12;
    std::string artboards;
    std::vector<std::string> identifiers;
    for (std::size_t index = 0; index < stacked; ++index) {
        identifiers.push_back("A" + std::to_string(index));
        // All the artboards share one frame and so overlap completely, which makes every
        // conversion copy the whole stack.
        artboards += (index > 0 ? "," : "") + artboard(identifiers.back(), {0, 0, 100, 100},
                                                       rectangle("R" + std::to_string(index), {10, 10, 50, 50}));
    }
    ConversionFixture fixture({page("P", artboards)});
    auto converter = fixture.converter(QuarvelOptions::deterministicOutput, Quarvel::SortKind::position);
    auto steps = converter->pageLevelConversion(identifiers, std::nullopt, std::nullopt);
    ASSERT_EQ(steps.versionCollections().size(), stacked);
    for (std::size_t position = 0; position < stacked; ++position) {
        steps.convert(position);
        // The test holds only weak pointers and references, because a shared pointer of its own
        // would keep the collection alive and make the checks after the release fail.
        std::weak_ptr<ModelKit::VersionCollection> collection = steps.versionCollections()[position];
        const auto& storedLayers = collection.lock()->latestVersion()->snapshot()->layers();
        ASSERT_TRUE(storedLayers);
        const auto& layers = *storedLayers;
        // The single root is the artboard's group. Flattened, it should give 12 layers: its own
        // rectangle and the 11 from the other artboards, with the groups themselves not counted.
        ASSERT_EQ(layers.size(), 1U);
        // The rectangles of the whole stack show in every artboard of it.
        EXPECT_EQ(ModelKit::Layer::flattenedLayersAndComponentIdentifiersAndNames(layers, {0, 0})
                      .flattenedLayers.size(),
                  stacked);
        std::weak_ptr<ModelKit::Layer> root = layers.front();
        // From here on the references to the layers must not be used, as their owner is gone.
        steps.release(position);
        // Checked in each round, before the next conversion, so a tree that lingers shows at the
        // position that left it.
        EXPECT_TRUE(collection.expired()) << position;
        EXPECT_TRUE(root.expired()) << position;
    }
}

} // namespace
