/*
 * Tests layers as JSON and as a linked tree. The first tests pin the plain and the import form,
 * including which keys are lenient and which fail. The others build trees with the small helpers
 * below and check what the tree keeps in step: the order of the flattened walk, the absolute
 * frames that walk stores, and the links from children to their parent and snapshot. Parents are
 * held weakly, so a test has to keep the upper layers alive while it looks at the lower ones.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Snapshot.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::Layer;
using platform::Rect;

// A macro, because the cases paste it between adjacent string literals. It has no comma at either
// end; each use brings its own.
#define RECT R"("rect":{"x":0,"y":0,"width":10,"height":10})"
// The end of a layer whose input gives no radius and no export flag: both are written with their
// defaults, while the opacity of 1 comes from the input.
#define TAIL R"("borderRadius":0,"opacity":1,"exportable":false)"
// Ends with the closing brace but does not open one, so that a case can put "_id" in front for the
// input and leave it out of the expected output. The keys stand in the order in which they are
// written.
#define EVERY_LOOK_KEY                                                                                                 \
    R"("name":"A","sourceId":"S","type":"shape","shapeType":"rectangle",)" RECT                                        \
    R"(,"renderRect":{"x":-1,"y":-1,"width":12,"height":12},"rotation":90,"borderRadius":4,)"                          \
    R"("cornerRadius":{"topLeft":1,"topRight":2,"bottomRight":3,"bottomLeft":4},"opacity":0.5,)"                       \
    R"("blendMode":"multiply","blur":{"type":"gaussian","radius":2},"exportable":true,)"                               \
    R"("fills":[{"fillType":"color","color":{"r":0,"g":0,"b":0,"a":1}}],"borders":[{"thickness":1}],)"                 \
    R"("shadows":[{"offsetX":0,"offsetY":1,"blurRadius":2,"spread":0,"color":{"r":0,"g":0,"b":0,"a":1}}],)"            \
    R"("styleName":"Card","styleSourceId":"ST","textStyleName":"Body","textStyleSourceId":"TS",)"                      \
    R"("layout":{"padding":{},"gap":2},"layoutAlignment":"stretch","layoutGrow":1,)"                                   \
    R"("constraints":{"horizontal":{},"vertical":{}},"variableReferences":[{"variableSourceId":"V"}]})"

// For a group, a library name decides over the flag: "Kit" with "fromLibrary":false is written as
// true. Without a name, the flag is written as it was read. The interaction level "center" is
// unknown and drops, while "top" stays.
TEST(Layer, RoundTrips) {
    // The identifier is required on reading but not written, so no expected text has "_id". The
    // keys of a kind are looked at only when the type asks for them: "layers":[{}] without a type
    // and "textStyles":7 under an unknown type would fail if they were decoded, yet both cases
    // pass.
    const RoundTripCase cases[] = {
        {"no type ignores the kind's keys",
         R"({"_id":"L","name":"A","sourceId":"S","layers":[{}],"content":"x","shapeType":"ellipse",)" RECT
         R"(,"opacity":1})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL "}"},
        {"unknown type",
         R"({"_id":"L","name":"A","sourceId":"S","type":"image","textStyles":7,)" RECT R"(,"opacity":1})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL "}"},
        {"shape with lenient keys dropped",
         R"({"_id":"L","name":"A","sourceId":"S","type":"shape","shapeType":"star",)" RECT
         R"(,"opacity":1,"blendMode":"unknown","layoutAlignment":"left"})",
         R"({"name":"A","sourceId":"S","type":"shape",)" RECT "," TAIL "}"},
        {"ellipse",
         R"({"_id":"L","name":"A","sourceId":"S","type":"shape","shapeType":"ellipse",)" RECT R"(,"opacity":1})",
         R"({"name":"A","sourceId":"S","type":"shape","shapeType":"ellipse",)" RECT "," TAIL "}"},
        {"text ignores a shape type",
         R"({"_id":"L","name":"T","sourceId":"S","type":"text","content":"Hello","shapeType":"ellipse","textStyles":)"
         R"([{"range":{"location":0,"length":5},"style":{"fontFace":"Inter","fontSize":12}}],)" RECT R"(,"opacity":1})",
         R"({"name":"T","sourceId":"S","type":"text","content":"Hello","textStyles":)"
         R"([{"range":{"location":0,"length":5},"style":{"fontFace":"Inter","fontSize":12}}],)" RECT "," TAIL "}"},
        {"group with a named library component",
         R"({"_id":"G","name":"G","sourceId":"S","type":"group","layers":[],"componentId":"C",)"
         R"("componentName":"Button","fromLibrary":false,"libraryName":"Kit",)"
         R"("componentProperties":[{"name":"p","value":"v","sourceIds":[]}],)"
         R"("interactionLevel":"center",)" RECT R"(,"opacity":1})",
         R"({"name":"G","sourceId":"S","type":"group","layers":[],"componentId":"C","componentName":"Button",)"
         R"("libraryName":"Kit","fromLibrary":true,)"
         R"("componentProperties":[{"name":"p","value":"v","sourceIds":[]}],)" RECT "," TAIL "}"},
        {"unnamed library",
         R"({"_id":"G","name":"G","sourceId":"S","type":"group","layers":[],"fromLibrary":true,)" RECT
         R"(,"opacity":1})",
         R"({"name":"G","sourceId":"S","type":"group","layers":[],"fromLibrary":true,)" RECT "," TAIL "}"},
        {"local component",
         R"({"_id":"G","name":"G","sourceId":"S","type":"group","layers":[],"fromLibrary":false,)"
         R"("interactionLevel":"top",)" RECT R"(,"opacity":1})",
         R"({"name":"G","sourceId":"S","type":"group","layers":[],"fromLibrary":false,"interactionLevel":"top",)" RECT
         "," TAIL "}"},
        {"every look key", "{\"_id\":\"L\"," EVERY_LOOK_KEY, "{" EVERY_LOOK_KEY},
        {"partial render frame is absent",
         R"({"_id":"L","name":"A","sourceId":"S",)" RECT R"(,"renderRect":{"x":1,"y":2,"width":3},"opacity":1})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL "}"},
        {"local identifiers are left out",
         R"({"_id":"G","name":"G","sourceId":"MACOS-1","type":"group","layers":[],"componentId":"MACOS-2",)" RECT
         R"(,"opacity":1,"styleSourceId":"MACOS-3","textStyleSourceId":"MACOS-4"})",
         R"({"name":"G","type":"group","layers":[],)" RECT "," TAIL "}"},
        {"import-only keys are neither read nor written in the plain form",
         R"({"_id":"L","name":"A","sourceId":"S",)" RECT
         R"(,"opacity":1,"exportsBitmap":true,"sketchExportIdentifier":"E"})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL "}"},
    };
    designmodel::expectRoundTrips<Layer>(cases);
}

TEST(Layer, ImportForm) {
    // In this form "_id" is not read at all, so it may be missing or hold the number 7. The bitmap
    // flag is written even when false, whereas the export identifier appears only when it is
    // present and not local.
    const RoundTripCase cases[] = {
        {"defaults of the import-only keys", R"({"name":"A","sourceId":"S",)" RECT R"(,"opacity":1})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL R"(,"exportsBitmap":false})"},
        {"import-only keys, whatever the identifier holds",
         R"({"_id":7,"name":"A","sourceId":"S",)" RECT
         R"(,"opacity":1,"exportsBitmap":true,"sketchExportIdentifier":"E"})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL R"(,"exportsBitmap":true,"sketchExportIdentifier":"E"})"},
        {"local export identifier is left out",
         R"({"name":"A","sourceId":"S",)" RECT R"(,"opacity":1,"sketchExportIdentifier":"MACOS-1"})",
         R"({"name":"A","sourceId":"S",)" RECT "," TAIL R"(,"exportsBitmap":false})"},
    };
    designmodel::expectRoundTrips<Layer>(cases, designmodel::importContext());

    const char* json = R"({"_id":"L","name":"A","sourceId":"S",)" RECT R"(,"opacity":1})";
    auto first = designmodel::decode<Layer>(json, designmodel::importContext());
    auto second = designmodel::decode<Layer>(json, designmodel::importContext());
    // Each decoding in the import form makes a new local identifier, so the same text read twice
    // gives two different layers. The plain form takes "L" from the text.
    EXPECT_TRUE(first->identifier.isLocal());
    EXPECT_NE(first->identifier, second->identifier);
    EXPECT_EQ(designmodel::decode<Layer>(json)->identifier, Identifier("L"));
}

TEST(Layer, DecodingFailures) {
    // A frame without its height fails, although the same gap in a render frame merely makes that
    // frame absent. An error inside a child or a border fails the whole layer; the broken element
    // is not skipped.
    const DecodingFailureCase cases[] = {
        {"missing identifier", R"({"name":"A","sourceId":"S",)" RECT R"(,"opacity":1})", Kind::keyNotFound},
        {"text without styles",
         R"({"_id":"L","name":"A","sourceId":"S","type":"text","content":"x",)" RECT R"(,"opacity":1})",
         Kind::keyNotFound},
        {"group without layers", R"({"_id":"L","name":"A","sourceId":"S","type":"group",)" RECT R"(,"opacity":1})",
         Kind::keyNotFound},
        {"partial frame", R"({"_id":"L","name":"A","sourceId":"S","rect":{"x":1,"y":2,"width":3},"opacity":1})",
         Kind::keyNotFound},
        {"corner radii without bottom left",
         R"({"_id":"L","name":"A","sourceId":"S",)" RECT
         R"(,"cornerRadius":{"topLeft":1,"topRight":1,"bottomRight":1},"opacity":1})",
         Kind::keyNotFound},
        {"missing opacity", R"({"_id":"L","name":"A","sourceId":"S",)" RECT "}", Kind::keyNotFound},
        {"failing child",
         R"({"_id":"G","name":"G","sourceId":"S","type":"group","layers":[{"_id":"C"}],)" RECT R"(,"opacity":1})",
         Kind::keyNotFound},
        {"failing border", R"({"_id":"L","name":"A","sourceId":"S",)" RECT R"(,"opacity":1,"borders":[{}]})",
         Kind::keyNotFound},
        {"grow factor not whole", R"({"_id":"L","name":"A","sourceId":"S",)" RECT R"(,"opacity":1,"layoutGrow":1.5})",
         Kind::dataCorrupted},
        {"exportable as text", R"({"_id":"L","name":"A","sourceId":"S",)" RECT R"(,"opacity":1,"exportable":"yes"})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Layer>(cases);
}

namespace {
// The name also serves as source identifier, and the layer's own identifier is fresh, so layers of
// the same name still differ.
std::shared_ptr<Layer> makeLayer(const std::string& name, std::optional<Layer::Kind> kind, Rect frame = {},
                                 std::optional<Rect> renderFrame = std::nullopt) {
    return Layer::make({.identifier = Identifier::local(),
                        .name = name,
                        .sourceIdentifier = Identifier(name),
                        .kind = std::move(kind),
                        .frame = frame,
                        .renderFrame = renderFrame});
}

std::shared_ptr<Layer> makeShape(const std::string& name, Rect frame = {}) {
    return makeLayer(name, Layer::Kind::Shape{}, frame);
}

// The component fields stay unset; a test that needs them fills them in before the group goes into
// a layer.
Layer::Kind::Group groupOf(std::vector<std::shared_ptr<Layer>> layers,
                           std::optional<Layer::InteractionLevel> interactionLevel = std::nullopt) {
    Layer::Kind::Group group;
    group.layers = std::move(layers);
    group.interactionLevel = interactionLevel;
    return group;
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Layer>>& layers) {
    std::vector<std::string> names;
    for (const auto& layer : layers) {
        names.push_back(layer->name.str());
    }
    return names;
}

std::shared_ptr<ModelKit::Snapshot> makeSnapshot() {
    return ModelKit::Snapshot::make({.identifier = Identifier::local(), .size = {100, 100}});
}
} // namespace

TEST(Layer, FlattenedWalkFollowsTheInteractionLevels) {
    using Level = Layer::InteractionLevel;
    // A copy of this group goes into the layer below, so the component fields have to be set
    // first.
    auto topGroup = groupOf({makeShape("B"), makeShape("C")}, Level::top);
    topGroup.componentIdentifier = Identifier("comp-1");
    topGroup.componentName = "Button";
    auto levelless = groupOf({makeShape("E")});
    levelless.componentIdentifier = Identifier("comp-2");
    levelless.componentName = "Button";
    std::vector<std::shared_ptr<Layer>> layers{makeShape("A"), makeLayer("G", topGroup),
                                               makeLayer("H", groupOf({makeShape("D")}, Level::bottom)),
                                               makeLayer("K", levelless)};

    // The level decides where a group stands among its children. G is top and follows them: B, C,
    // G. H is bottom and precedes them: H, D. K has no level and is not listed, only its child E
    // is, yet its component identifier is still collected. The two components share one name, so
    // the set of names holds a single entry.
    auto tree = Layer::flattenedLayersAndComponentIdentifiersAndNames(layers, {0, 0});
    EXPECT_EQ(namesOf(tree.flattenedLayers), (std::vector<std::string>{"A", "B", "C", "G", "H", "D", "E"}));
    EXPECT_EQ(tree.componentIdentifiers, (std::set<Identifier>{Identifier("comp-1"), Identifier("comp-2")}));
    EXPECT_EQ(tree.componentNames, (std::set<std::string>{"Button"}));
    EXPECT_EQ(namesOf(Layer::flattenedLayers(layers, {0, 0})), namesOf(tree.flattenedLayers));
    EXPECT_EQ(namesOf(Layer::groupLayers(layers)), (std::vector<std::string>{"G", "H", "K"}));

    auto nested = makeLayer("G1", groupOf({makeLayer("G2", groupOf({makeShape("X")})), makeShape("Y")}));
    // Groups are listed whatever their level, the inner one before the one around it.
    EXPECT_EQ(namesOf(Layer::groupLayers({nested})), (std::vector<std::string>{"G2", "G1"}));
    EXPECT_EQ(namesOf(Layer::flattenedLayers({nested}, {0, 0})), (std::vector<std::string>{"X", "Y"}));

    auto empty = Layer::flattenedLayersAndComponentIdentifiersAndNames({}, {0, 0});
    EXPECT_TRUE(empty.flattenedLayers.empty() && empty.componentIdentifiers.empty() && empty.componentNames.empty());
    EXPECT_TRUE(Layer::groupLayers({}).empty());
}

TEST(Layer, AbsoluteFramesOfNestedGroups) {
    struct Case {
        platform::Point origin;
        platform::Point expected;
    };
    // The origin, the group's position and the shape's own add up: 0 + 100 + 5 = 105 and 0 + 50 +
    // 5 = 55. An origin of (10, 20) shifts this to (115, 75). The render frame starts one unit
    // before the frame on both axes and must keep that distance.
    const Case cases[] = {{{0, 0}, {105, 55}}, {{10, 20}, {115, 75}}};
    for (const auto& testCase : cases) {
        auto shape = makeLayer("S", Layer::Kind::Shape{}, Rect::make(5, 5, 2, 3), Rect::make(4, 4, 4, 5));
        auto group = makeLayer("G", groupOf({shape}), Rect::make(100, 50, 20, 20));
        // The returned list is not needed; the walk is run because it stores the absolute frames
        // in the layers it passes.
        Layer::flattenedLayers({group}, testCase.origin);
        EXPECT_EQ(shape->absoluteFrame(), Rect::make(testCase.expected.x, testCase.expected.y, 2, 3));
        EXPECT_EQ(shape->absoluteRenderFrame(), Rect::make(testCase.expected.x - 1, testCase.expected.y - 1, 4, 5));
    }

    auto leaf = makeShape("X", Rect::make(1, 2, 3, 4));
    auto inner = makeLayer("I", groupOf({leaf}), Rect::make(5, 5, 10, 10));
    auto outer = makeLayer("O", groupOf({inner}), Rect::make(100, 50, 50, 50));
    // No walk has run yet, so the position comes from the chain of parents: 100 + 5 + 1 = 106 and
    // 50 + 5 + 2 = 57.
    EXPECT_EQ(leaf->absoluteFrame(), Rect::make(106, 57, 3, 4));
    EXPECT_FALSE(leaf->absoluteRenderFrame());
    outer->frame = Rect::make(0, 0, 50, 50);
    leaf->renderFrame = Rect::make(0, 0, 1, 1);
    // Once read, the absolute frames are kept. Neither the moved outer group nor the new render
    // frame shows, and the absence of a render frame is remembered as well.
    EXPECT_EQ(leaf->absoluteFrame(), Rect::make(106, 57, 3, 4));
    EXPECT_FALSE(leaf->absoluteRenderFrame());

    // A new walk replaces the kept values: 0 + 5 + 1 = 6 and 0 + 5 + 2 = 7 for the frame, 0 + 5 +
    // 0 = 5 on both axes for the render frame.
    Layer::flattenedLayers({outer}, {0, 0});
    EXPECT_EQ(leaf->absoluteFrame(), Rect::make(6, 7, 3, 4));
    EXPECT_EQ(leaf->absoluteRenderFrame(), Rect::make(5, 5, 1, 1));
    // Values set by hand take the place of the stored ones, and nullopt removes the render frame
    // although the layer has one of its own.
    leaf->setAbsoluteFrame(Rect::make(9, 9, 9, 9));
    leaf->setAbsoluteRenderFrame(std::nullopt);
    EXPECT_EQ(leaf->absoluteFrame(), Rect::make(9, 9, 9, 9));
    EXPECT_FALSE(leaf->absoluteRenderFrame());
}

TEST(Layer, BackReferencesAreRelinkedOnEveryAssignment) {
    auto leaf = makeShape("leaf");
    auto child = makeLayer("child", groupOf({leaf}));
    EXPECT_EQ(leaf->parent.lock(), child);
    EXPECT_FALSE(leaf->snapshot());

    auto snapshot = makeSnapshot();
    auto layer = makeShape("layer");
    // Set while the layer is still a plain shape, so the later setKind has to hand the snapshot to
    // children it has just received.
    layer->setSnapshot(snapshot);
    auto siblings = std::vector{child, makeShape("b"), makeShape("c")};
    layer->setKind(groupOf(siblings));
    for (const auto& sibling : siblings) {
        EXPECT_EQ(sibling->parent.lock(), layer);
        EXPECT_EQ(sibling->snapshot(), snapshot);
    }
    // The snapshot goes all the way down, but the parent link is set for direct children only:
    // leaf still belongs to child, not to layer.
    EXPECT_EQ(leaf->snapshot(), snapshot);
    EXPECT_EQ(leaf->parent.lock(), child);

    auto other = makeSnapshot();
    layer->setSnapshot(other);
    EXPECT_EQ(leaf->snapshot(), other);
    layer->setSnapshot({});
    EXPECT_FALSE(leaf->snapshot());

    layer->setSnapshot(snapshot);
    auto added = makeShape("added");
    // The push alone links nothing; modifyKind sets the links for the changed list. Going through
    // it is what gives the added layer its parent and snapshot.
    layer->modifyKind([&](std::optional<Layer::Kind>& kind) { kind->asGroup()->layers.push_back(added); });
    EXPECT_EQ(added->parent.lock(), layer);
    EXPECT_EQ(added->snapshot(), snapshot);

    layer->setKind(Layer::Kind::Shape{});
    // Children that are dropped are not unlinked: the old parent remains until another group takes
    // them or it is destroyed.
    EXPECT_EQ(added->parent.lock(), layer);

    auto decoded = designmodel::decode<Layer>(
        R"({"_id":"G","name":"G","sourceId":"S","type":"group","layers":[{"_id":"C","name":"C","sourceId":"S2",)" RECT
        R"(,"opacity":1}],)" RECT R"(,"opacity":1})");
    // Decoding links the children too, but there is no snapshot to pass on yet.
    auto decodedChild = decoded->kind()->asGroup()->layers.front();
    EXPECT_EQ(decodedChild->parent.lock(), decoded);
    EXPECT_FALSE(decodedChild->snapshot());
}

TEST(Layer, DesignatedFactoryLinksChildrenWithoutTouchingTheirSnapshot) {
    auto snapshot = makeSnapshot();
    auto child = makeShape("child");
    child->setSnapshot(snapshot);
    // The new group has no snapshot. The factory sets the parent link and leaves the child's
    // snapshot as it is, instead of clearing it to match.
    auto group = makeLayer("group", groupOf({child}));
    EXPECT_EQ(child->parent.lock(), group);
    EXPECT_EQ(child->snapshot(), snapshot);
    EXPECT_EQ(group->exportsBitmap, false);
    EXPECT_FALSE(group->sketchExportIdentifier || group->snapshot());
}

namespace {
// Groups nested `depth` deep, built from the bottom up as the converter builds its trees: each group is made empty and
// then given the one below it. The innermost layer first, the outermost group last.
std::vector<std::shared_ptr<Layer>> nestedFromTheBottomUp(std::size_t depth) {
    // Index 0 is the leaf and index n the group "Gn", so the result holds depth + 1 layers. The
    // tests below pick layers by these positions.
    std::vector<std::shared_ptr<Layer>> layers{makeShape("leaf")};
    for (std::size_t level = 1; level <= depth; ++level) {
        auto group = makeLayer("G" + std::to_string(level), groupOf({}));
        group->setKind(groupOf({layers.back()}));
        layers.push_back(group);
    }
    return layers;
}

// Takes a span so that a test can check the inner and the outer part of a tree separately; the
// step tells in a failure message which change came before.
void expectSnapshot(std::span<const std::shared_ptr<Layer>> layers, const std::shared_ptr<ModelKit::Snapshot>& snapshot,
                    std::string_view step) {
    for (const auto& layer : layers) {
        EXPECT_EQ(layer->snapshot(), snapshot) << step << ": " << layer->name;
    }
}

// The layer passed as group must already be of the group kind, since the result of asGroup is used
// without a check.
void addLayer(Layer& group, const std::shared_ptr<Layer>& layer) {
    group.modifyKind([&](std::optional<Layer::Kind>& kind) { kind->asGroup()->layers.push_back(layer); });
}
} // namespace

TEST(Layer, EveryLayerOfADeepTreeFollowsTheSnapshotItJoins) {
    auto layers = nestedFromTheBottomUp(50);
    const auto& top = layers.back();
    auto snapshot = makeSnapshot();
    snapshot->setLayers(ModelKit::Snapshot::Layers{top});
    expectSnapshot(layers, snapshot, "joined");

    auto added = makeShape("added");
    // layers[1] is the innermost group, 49 levels below the top, so the added shape gets the right
    // snapshot only if it had reached the very bottom.
    addLayer(*layers[1], added);
    EXPECT_EQ(added->snapshot(), snapshot);
    layers.push_back(added);

    auto other = makeSnapshot();
    auto host = makeLayer("host", groupOf({}));
    other->setLayers(ModelKit::Snapshot::Layers{host});
    addLayer(*host, top);
    expectSnapshot(layers, other, "moved below a group of another snapshot's tree");

    // Leaving a group does not clear the snapshot; the removed tree holds the last one it was
    // given.
    host->setKind(groupOf({}));
    expectSnapshot(layers, other, "left that group");
    // The snapshot is given the same top layer as before, but the layers hold another one by now,
    // so the assignment has to walk the tree again.
    snapshot->setLayers(ModelKit::Snapshot::Layers{top});
    expectSnapshot(layers, snapshot, "moved back to the top of the first tree");
}

// Layers that hold another snapshot than the group above them, however they came to, take the group's when a snapshot
// is set on it, also the one it holds already or none.
TEST(Layer, ASnapshotSetOnAGroupReachesTheLayersBelowItThatHoldAnother) {
    auto layers = nestedFromTheBottomUp(20);
    auto snapshot = makeSnapshot();
    layers.back()->setSnapshot(snapshot);
    auto wrapper = makeLayer("wrapper", groupOf({layers.back()}));
    expectSnapshot(layers, snapshot, "linked by the factory");
    // The wrapper holds no snapshot already. Setting none must still go down, since the layers
    // below hold one; a shortcut for an unchanged value would leave them as they are.
    wrapper->setSnapshot({});
    expectSnapshot(layers, nullptr, "none set on the group the factory made");

    wrapper->setSnapshot(snapshot);
    auto other = makeSnapshot();
    layers[5]->setSnapshot(other);
    // Leaf and G1 to G5 are the first six. A snapshot set on an inner layer spreads downwards
    // only, so G6 and everything above keep theirs.
    expectSnapshot(std::span(layers).first(6), other, "set on an inner layer");
    expectSnapshot(std::span(layers).subspan(6), snapshot, "above the inner layer");
    wrapper->setSnapshot(snapshot);
    expectSnapshot(layers, snapshot, "set again on the outermost group");

    // G3 turns into a shape and lets go of its child, so leaf, G1 and G2 are no longer reached and
    // keep the old snapshot. G3 itself is still in the tree and takes the new one.
    layers[3]->setKind(Layer::Kind::Shape{});
    wrapper->setSnapshot(other);
    expectSnapshot(std::span(layers).first(3), snapshot, "left their group");
    expectSnapshot(std::span(layers).subspan(3), other, "still in the tree");
}
