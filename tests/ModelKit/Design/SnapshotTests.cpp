/*
 * Covers a snapshot's JSON forms and the object graph built from them. The plain form needs an
 * `_id` and omits it when writing; the import form makes a local identifier and adds path and
 * export keys to the output. Changing the layers rebuilds two derived lists, and layers, grid and
 * assets point back weakly to their snapshot. The final test takes one large document through the
 * import form and checks text, links and computed frames together.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Snapshot.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::Layer;
using ModelKit::Snapshot;

TEST(Snapshot, DensityScaleFallsBackToTheNamedDensity) {
    struct Case {
        const char* keys;
        std::optional<double> densityScale;
    };
    // A numeric scale wins over a named density, so 2 beats "3x". Without one the name decides:
    // "hdpi" gives 1.5 and the unknown "ultra" gives no value. A scale given as the text "2"
    // raises no error; with "xhdpi" beside it the result is 2 by either key.
    const Case cases[] = {
        {R"("densityScale":2,"density":"3x")", 2},      {R"("density":"hdpi")", 1.5},
        {R"("densityScale":"2","density":"xhdpi")", 2}, {R"("density":"ultra")", std::nullopt},
        {R"("densityScale":null)", std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The keys follow a trailing comma, so each case must supply at least one member and no
        // leading comma.
        auto json = std::string(R"({"_id":"P","width":1,"height":1,)") + testCase.keys + "}";
        EXPECT_EQ(designmodel::decode<Snapshot>(json)->densityScale, testCase.densityScale) << testCase.keys;
    }
}

TEST(Snapshot, RoundTrips) {
    // Sources match by exact case, so "Sketch" is dropped without an error. Component identifiers
    // are copied as they stand, even local ones that other fields would omit. In the last case a
    // tiling width without its height counts as no size, the "x" beside a missing width is never
    // inspected, and the status "waiting" is not kept.
    const RoundTripCase cases[] = {
        {"size only; lists always written", R"({"_id":"P","width":375,"height":812})",
         R"({"width":375,"height":812,"componentIds":[],"componentNames":[]})"},
        {"null lists", R"({"_id":"P","width":1,"height":2,"componentIds":null,"componentNames":null})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[]})"},
        {"photoshop source and named density",
         R"({"_id":"P","width":1,"height":2,"url":"https://cdn.example/s.png","density":"2x","source":"psd"})",
         R"({"width":1,"height":2,"url":"https://cdn.example/s.png","densityScale":2,"source":"psd",)"
         R"("componentIds":[],"componentNames":[]})"},
        {"source in another case", R"({"_id":"P","width":1,"height":2,"source":"Sketch"})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[]})"},
        {"local component identifiers are written as they stand",
         R"({"_id":"P","width":1,"height":2,"componentIds":["MACOS-1","C"],"componentNames":["Button"]})",
         R"({"width":1,"height":2,"componentIds":["MACOS-1","C"],"componentNames":["Button"]})"},
        {"import-only keys stay out of the plain form",
         R"({"_id":"P","width":1,"height":2,"path":"/tmp/s.png","exportable":true,"exportsBitmap":true})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[]})"},
        {"tiling record",
         R"({"_id":"P","width":1,"height":2,"tileInfo":{"status":"ready","snapshotWidth":4000,"snapshotHeight":8000,)"
         R"("width":512,"height":512,"urls":["https://cdn.example/t0.png"]}})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[],"tileInfo":{"status":"ready",)"
         R"("snapshotWidth":4000,"snapshotHeight":8000,"width":512,"height":512,)"
         R"("urls":["https://cdn.example/t0.png"]}})"},
        {"tiling sizes need both halves; a height alone is not looked at",
         R"({"_id":"P","width":1,"height":2,"tileInfo":{"status":"waiting","snapshotWidth":4000,"height":"x"}})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[],"tileInfo":{}})"},
    };
    designmodel::expectRoundTrips<Snapshot>(cases);
    // The plain form does read the path and merely leaves it out of its output.
    EXPECT_EQ(designmodel::decode<Snapshot>(R"({"_id":"P","width":1,"height":2,"path":"/tmp/s.png"})")->imagePath,
              "/tmp/s.png");
}

TEST(Snapshot, ImportForm) {
    // Export flags missing from the input are written as false, while a missing path stays
    // missing. The second input has no `_id`, which only the import form allows.
    const RoundTripCase cases[] = {
        {"import-only keys default to false", R"({"_id":"P","width":1,"height":2})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[],"exportable":false,"exportsBitmap":false})"},
        {"import-only keys", R"({"width":1,"height":2,"path":"/tmp/s.png","exportable":true,"exportsBitmap":true})",
         R"({"width":1,"height":2,"componentIds":[],"componentNames":[],"path":"/tmp/s.png","exportable":true,)"
         R"("exportsBitmap":true})"},
    };
    designmodel::expectRoundTrips<Snapshot>(cases, designmodel::importContext());
    // The same text under both contexts: the import form discards `P` for a local identifier, the
    // plain form keeps it.
    auto snapshot = designmodel::decode<Snapshot>(R"({"_id":"P","width":1,"height":2})", designmodel::importContext());
    EXPECT_TRUE(snapshot->identifier.isLocal());
    EXPECT_EQ(designmodel::decode<Snapshot>(R"({"_id":"P","width":1,"height":2})")->identifier, Identifier("P"));
}

TEST(Snapshot, DecodingFailures) {
    // Errors in layers, variables, grid and tiling surface with their own kind. Unlike the lone
    // "x" height accepted above, the text "8" fails here because the width beside it is present,
    // so the height is read.
    const DecodingFailureCase cases[] = {
        {"missing identifier", R"({"width":1,"height":2})", Kind::keyNotFound},
        {"missing height", R"({"_id":"P","width":1})", Kind::keyNotFound},
        {"invalid URL", R"({"_id":"P","width":1,"height":2,"url":"::"})", Kind::dataCorrupted},
        {"failing layer", R"({"_id":"P","width":1,"height":2,"layers":[{"_id":"L"}]})", Kind::keyNotFound},
        {"failing variable", R"({"_id":"P","width":1,"height":2,"variables":[{"sourceId":"V","name":"N"}]})",
         Kind::keyNotFound},
        {"failing grid", R"({"_id":"P","width":1,"height":2,"grid":{"vertical":{}}})", Kind::keyNotFound},
        {"tiling height as text beside a width",
         R"({"_id":"P","width":1,"height":2,"tileInfo":{"snapshotWidth":4,"snapshotHeight":"8"}})", Kind::typeMismatch},
        {"invalid tile URL", R"({"_id":"P","width":1,"height":2,"tileInfo":{"urls":["no url"]}})", Kind::dataCorrupted},
        {"component names as numbers", R"({"_id":"P","width":1,"height":2,"componentNames":[1]})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Snapshot>(cases);
}

TEST(Snapshot, DerivedListsFollowTheLayers) {
    auto withEmptyLayers = designmodel::decode<Snapshot>(R"({"_id":"P","width":1,"height":2,"layers":[]})");
    // Both lists are dereferenced next, so they must be set. An empty layer list gives empty
    // derived lists.
    ASSERT_TRUE(withEmptyLayers->flattenedLayers && withEmptyLayers->groupLayers);
    EXPECT_TRUE(withEmptyLayers->flattenedLayers->empty());
    EXPECT_TRUE(withEmptyLayers->groupLayers->empty());

    auto withoutLayers = designmodel::decode<Snapshot>(R"({"_id":"P","width":1,"height":2})");
    // No layers at all is a different state from an empty list: the derived lists are unset too.
    EXPECT_FALSE(withoutLayers->flattenedLayers || withoutLayers->groupLayers);

    auto snapshot = designmodel::decode<Snapshot>(
        R"({"_id":"P","width":1,"height":2,"layers":[{"_id":"L","name":"L","sourceId":"S",)"
        R"("rect":{"x":3,"y":4,"width":1,"height":1},"opacity":1}]})");
    auto layer = snapshot->layers()->front();
    EXPECT_EQ(layer->snapshot(), snapshot);
    EXPECT_EQ(snapshot->flattenedLayers->size(), 1u);
    // A top-level layer has no parent offset to add, so its absolute frame equals its own
    // rectangle.
    EXPECT_EQ(layer->absoluteFrame(), platform::Rect::make(3, 4, 1, 1));

    // Setting the layers refreshes the derived lists at once, but the removed layer still points
    // to this snapshot.
    snapshot->setLayers(std::nullopt);
    EXPECT_FALSE(snapshot->flattenedLayers || snapshot->groupLayers);
    EXPECT_EQ(layer->snapshot(), snapshot);

    // The callback receives the optional itself and may fill it; the derived lists are rebuilt
    // once it returns.
    snapshot->modifyLayers([&](std::optional<Snapshot::Layers>& layers) { layers = Snapshot::Layers{layer}; });
    EXPECT_EQ(snapshot->flattenedLayers->size(), 1u);
}

TEST(Snapshot, ChildrenPointBackUntilTheSnapshotIsGone) {
    // Grid and asset are created outside the block so that they outlive the snapshot and their
    // links can be inspected afterwards.
    auto grid = ModelKit::Grid::make(nullptr, 0, nullptr, 0);
    auto asset = ModelKit::Asset::make(Identifier::local(), "A", "A", std::nullopt, false, {}, false);
    std::weak_ptr<Snapshot> released;
    {
        // The asset list starts empty rather than unset, because the callback below pushes into it
        // without checking.
        auto snapshot = Snapshot::make({.identifier = Identifier::local(),
                                        .size = {10, 10},
                                        .source = Snapshot::Source::sketch,
                                        .grid = grid,
                                        .assets = Snapshot::Assets{}});
        EXPECT_EQ(grid->snapshot.lock(), snapshot);
        EXPECT_FALSE(snapshot->flattenedLayers);
        snapshot->modifyAssets([&](std::optional<Snapshot::Assets>& assets) { assets->push_back(asset); });
        EXPECT_EQ(asset->snapshot.lock(), snapshot);
        auto replacement = ModelKit::Grid::make(nullptr, 1, nullptr, 1);
        snapshot->setGrid(replacement);
        EXPECT_EQ(replacement->snapshot.lock(), snapshot);
        // A replaced grid is not unlinked; it goes on naming the snapshot until that is destroyed.
        EXPECT_EQ(grid->snapshot.lock(), snapshot);
        // A weak reference, so that watching the snapshot doesn't keep it alive.
        released = snapshot;
    }
    // Proves there is no ownership cycle: had a child held the snapshot strongly, it would survive
    // the block.
    EXPECT_TRUE(released.expired());
    EXPECT_FALSE(grid->snapshot.lock());
    EXPECT_FALSE(asset->snapshot.lock());
}

namespace {
// Already in the exact key order and spelling that the import form writes, since the test compares
// it character by character. Defaults such as `"exportable":false` are therefore spelled out and
// `_id` is absent. The group Card contains the group Header, which contains Icon and Title.
const char* const wholeSnapshot =
    R"({"width":375,"height":812,"url":"https://cdn.example/s.png","densityScale":2,"source":"sketch",)"
    R"("componentIds":["C1"],"componentNames":["Button"],"backgroundColor":{"r":255,"g":255,"b":255,"a":1},)"
    R"("grid":{"horizontalOffset":0,"vertical":{"columnWidth":60,"numberOfCols":4,"gutterWidth":16,)"
    R"("guttersOnOutside":false},"verticalOffset":0},)"
    R"("assets":[{"displayName":"Icon","layerName":"Icon","layerId":"L3","contents":[{"densityScale":1,)"
    R"("format":"png","path":"/out/icon.png"}],"autoExported":false}],)"
    R"("layers":[{"name":"Card","sourceId":"L1","type":"group","layers":[{"name":"Header","sourceId":"L2",)"
    R"("type":"group","layers":[{"name":"Icon","sourceId":"L3","type":"shape","shapeType":"ellipse",)"
    R"("rect":{"x":4,"y":4,"width":16,"height":16},"borderRadius":8,"opacity":1,"exportable":true,)"
    R"("exportsBitmap":true,"sketchExportIdentifier":"E3"},{"name":"Title","sourceId":"L4","type":"text",)"
    R"("content":"Hi","textStyles":[{"range":{"location":0,"length":2},"style":{"fontFace":"Inter",)"
    R"("fontSize":14}}],"rect":{"x":24,"y":4,"width":40,"height":16},"borderRadius":0,"opacity":1,)"
    R"("exportable":false,"exportsBitmap":false}],"componentId":"C1","componentName":"Button",)"
    R"("fromLibrary":false,"interactionLevel":"top","rect":{"x":10,"y":10,"width":100,"height":24},)"
    R"("borderRadius":0,"opacity":1,"exportable":false,"exportsBitmap":false}],)"
    R"("rect":{"x":20,"y":100,"width":335,"height":200},"borderRadius":12,"opacity":1,"exportable":false,)"
    R"("exportsBitmap":false}],)"
    R"("links":[{"layerSourceId":"L2","rect":{"x":30,"y":110,"width":100,"height":24},)"
    R"("destination":{"type":"screen","name":"Details"}}],)"
    R"("sourceFile":{"id":"D","name":"App.sketch","pageId":"P1","pageName":"Screens","coordinates":{"x":0,"y":0}},)"
    R"("variables":[{"sourceId":"V","name":"Primary","values":[{"modeId":"m","modeName":"Light","type":"color",)"
    R"("color":{"r":0,"g":0,"b":255,"a":1}}]}],"path":"/out/s.png","exportable":true,"exportsBitmap":false})";
} // namespace

TEST(Snapshot, WholeSnapshotSurvivesTheImportForm) {
    auto context = designmodel::importContext();
    auto first = designmodel::decode<Snapshot>(wholeSnapshot, context);
    auto text = platform::json::encodeToText(first, context);
    EXPECT_EQ(text, wholeSnapshot);
    // Another pass over the written text must be stable too.
    EXPECT_EQ(designmodel::roundTrip<Snapshot>(text, context), text);

    EXPECT_EQ(first->grid()->snapshot.lock(), first);
    EXPECT_EQ(first->assets()->front()->snapshot.lock(), first);
    // Links run on each level: contents name their asset, just as the asset names its snapshot.
    EXPECT_EQ(first->assets()->front()->contents().front()->asset.lock(), first->assets()->front());
    std::vector<std::string> flattened;
    for (const auto& layer : *first->flattenedLayers) {
        flattened.push_back(layer->name.str());
        EXPECT_EQ(layer->snapshot(), first);
    }
    // Children come before their parent, so Icon and Title precede Header. The outermost group
    // Card isn't part of this list.
    EXPECT_EQ(flattened, (std::vector<std::string>{"Icon", "Title", "Header"}));
    // Two matches the number of layers of type group in the sample, Card and Header.
    EXPECT_EQ(first->groupLayers->size(), 2u);
    auto icon = first->flattenedLayers->front();
    // The frame adds up the origins of Card, Header and Icon: x is 20 + 10 + 4 = 34 and y is 100 +
    // 10 + 4 = 114, while the size stays 16 by 16.
    EXPECT_EQ(icon->absoluteFrame(), platform::Rect::make(34, 114, 16, 16));
    EXPECT_EQ(icon->parent.lock()->name, "Header");
    EXPECT_EQ(icon->sketchExportIdentifier, Identifier("E3"));
    EXPECT_TRUE(icon->exportsBitmap);
}
