#include "QuarvelKit/Converter/BitmapFlags.hpp"

#include "QuarvelKit/Converter/FrameOverlap.hpp"
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"
#include "Support/LittleAddressSpace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using platform::Rect;
using InteractionLevel = ModelKit::Layer::InteractionLevel;
using Layers = std::vector<std::shared_ptr<ModelKit::Layer>>;

// What the bitmap flags were decided by before they were all asked at once: each slice built the set of Sketch
// identifiers below its scope and went through every bitmap layer of the tree. What the search must decide, slice
// by slice, however the scopes nest.
namespace plain {

const QuarvelKit::Layer::Kind::Slice* exportableSlice(const ModelKit::Layer& layer) {
    auto sketch = QuarvelKit::sketchLayer(layer);
    if (!sketch || sketch->exportFormats.empty() || !sketch->kind) {
        return nullptr;
    }
    return sketch->kind->as<QuarvelKit::Layer::Kind::Slice>();
}

bool isSymbolMaster(const ModelKit::Layer& layer) {
    auto sketch = QuarvelKit::sketchLayer(layer);
    return sketch && sketch->kind && sketch->kind->as<QuarvelKit::Layer::Kind::Symbol>();
}

class SliceScopes {
public:
    explicit SliceScopes(Layers bitmapLayers) : bitmapLayers_(std::move(bitmapLayers)) {}

    bool showsBitmap(const ModelKit::Layer& slice, bool exportsGroupOnly) {
        Rect frame = slice.absoluteFrame();
        auto parent = slice.parent.lock();
        if (exportsGroupOnly) {
            return parent && showsBitmapBelow(*parent, frame);
        }
        for (auto ancestor = parent; ancestor; ancestor = ancestor->parent.lock()) {
            if (isSymbolMaster(*ancestor)) {
                return showsBitmapBelow(*ancestor, frame);
            }
        }
        return std::any_of(bitmapLayers_.begin(), bitmapLayers_.end(), [&](const auto& bitmapLayer) {
            return QuarvelKit::overlaps(bitmapLayer->absoluteFrame(), frame);
        });
    }

private:
    bool showsBitmapBelow(const ModelKit::Layer& scope, const Rect& frame) {
        const auto* group = scope.kind() ? scope.kind()->asGroup() : nullptr;
        if (!group) {
            return false;
        }
        const auto& identifiers = sketchIdentifiersBelow(scope, *group);
        return std::any_of(bitmapLayers_.begin(), bitmapLayers_.end(), [&](const auto& bitmapLayer) {
            return identifiers.contains(QuarvelKit::sketchLayer(*bitmapLayer)->identifier) &&
                   QuarvelKit::overlaps(bitmapLayer->absoluteFrame(), frame);
        });
    }

    const std::unordered_set<ModelKit::Identifier>& sketchIdentifiersBelow(const ModelKit::Layer& scope,
                                                                           const ModelKit::Layer::Kind::Group& group) {
        auto [entry, isNew] = identifiersByScope_.try_emplace(&scope);
        if (!isNew) {
            return entry->second;
        }
        for (const auto& layer : ModelKit::Layer::flattenedLayers(group.layers, scope.absoluteFrame().origin)) {
            if (auto sketch = QuarvelKit::sketchLayer(*layer)) {
                entry->second.insert(sketch->identifier);
            }
        }
        return entry->second;
    }

    Layers bitmapLayers_;
    std::unordered_map<const ModelKit::Layer*, std::unordered_set<ModelKit::Identifier>> identifiersByScope_;
};

void setBitmapFlags(ModelKit::Snapshot& snapshot, const Layers& flattenedLayers) {
    Layers bitmapLayers;
    for (const auto& layer : flattenedLayers) {
        auto sketch = QuarvelKit::sketchLayer(*layer);
        if (sketch && sketch->hasBitmap()) {
            bitmapLayers.push_back(layer);
        }
    }
    snapshot.exportsBitmap = !bitmapLayers.empty();
    SliceScopes scopes(std::move(bitmapLayers));
    for (const auto& layer : flattenedLayers) {
        if (const auto* slice = exportableSlice(*layer)) {
            layer->exportsBitmap = scopes.showsBitmap(*layer, slice->exportsGroupOnly);
        }
    }
}

} // namespace plain

// The kinds of Sketch layer a node of the tree is made from.
enum class Role { rectangle, bitmap, hiddenBitmap, slice, groupOnlySlice, sliceWithoutExport, group, master };

const std::string png = R"("exportFormats": [{"scale": 1, "fileFormat": "png"}])";
constexpr std::string_view visible = R"("isVisible": true)";
constexpr std::string_view hidden = R"("isVisible": false)";

std::string sketchJson(const std::string& identifier, Role role) {
    using QuarvelKitTests::layerJson;
    switch (role) {
    case Role::rectangle:
        return layerJson(identifier, "rectangle", R"(, "points": [])");
    case Role::bitmap:
        return layerJson(identifier, "bitmap");
    case Role::hiddenBitmap: {
        auto json = layerJson(identifier, "bitmap");
        return json.replace(json.find(visible), visible.size(), hidden);
    }
    case Role::slice:
        return layerJson(identifier, "slice", R"(, "exportOptions": {)" + png + "}");
    case Role::groupOnlySlice:
        return layerJson(identifier, "slice", R"(, "exportOptions": {"layerOptions": 2, )" + png + "}");
    case Role::sliceWithoutExport:
        return layerJson(identifier, "slice", R"(, "exportOptions": {"layerOptions": 2, "exportFormats": []})");
    case Role::group:
        return QuarvelKitTests::groupJson(identifier, "");
    case Role::master:
        return QuarvelKitTests::symbolMasterJson(identifier, "S");
    }
    return {};
}

// The Sketch layers of the nodes, each decoded once.
class SketchLayers {
public:
    std::shared_ptr<const QuarvelKit::Layer> layer(const std::string& identifier, Role role) {
        auto [entry, isNew] = layers_.try_emplace({identifier, role});
        if (isNew) {
            entry->second = QuarvelKitTests::sharedLayer(sketchJson(identifier, role));
        }
        return entry->second;
    }

private:
    std::map<std::pair<std::string, Role>, std::shared_ptr<const QuarvelKit::Layer>> layers_;
};

std::shared_ptr<ModelKit::Layer> node(std::shared_ptr<const QuarvelKit::Layer> sketch, const Rect& frame,
                                      std::optional<ModelKit::Layer::Kind> kind = std::nullopt) {
    auto layer = ModelKit::Layer::make({.kind = std::move(kind), .frame = frame});
    layer->sketchLayer = std::move(sketch);
    return layer;
}

std::shared_ptr<ModelKit::Layer> groupNode(std::shared_ptr<const QuarvelKit::Layer> sketch, const Rect& frame,
                                           Layers sublayers, std::optional<InteractionLevel> level = std::nullopt) {
    ModelKit::Layer::Kind::Group group;
    group.layers = std::move(sublayers);
    group.interactionLevel = level;
    return node(std::move(sketch), frame, ModelKit::Layer::Kind(std::move(group)));
}

std::shared_ptr<ModelKit::Snapshot> snapshotOf(Layers layers) {
    return ModelKit::Snapshot::make({.identifier = ModelKit::Identifier("snapshot"), .layers = std::move(layers)});
}

// The flags of every listed layer, and the snapshot's last.
std::vector<bool> flags(const ModelKit::Snapshot& snapshot) {
    std::vector<bool> flags;
    for (const auto& layer : *snapshot.flattenedLayers) {
        flags.push_back(layer->exportsBitmap);
    }
    flags.push_back(snapshot.exportsBitmap);
    return flags;
}

void clearFlags(ModelKit::Snapshot& snapshot) {
    for (const auto& layer : *snapshot.flattenedLayers) {
        layer->exportsBitmap = false;
    }
    snapshot.exportsBitmap = false;
}

std::vector<bool> searchedFlags(ModelKit::Snapshot& snapshot) {
    clearFlags(snapshot);
    QuarvelKit::setBitmapFlags(snapshot, *snapshot.flattenedLayers);
    return flags(snapshot);
}

std::vector<bool> plainFlags(ModelKit::Snapshot& snapshot) {
    clearFlags(snapshot);
    plain::setBitmapFlags(snapshot, *snapshot.flattenedLayers);
    return flags(snapshot);
}

// The flag of the one slice of the tree.
bool sliceShowsBitmap(ModelKit::Snapshot& snapshot) {
    QuarvelKit::setBitmapFlags(snapshot, *snapshot.flattenedLayers);
    auto slice = std::ranges::find_if(*snapshot.flattenedLayers, [](const auto& layer) {
        return QuarvelKit::sketchLayer(*layer)->kind->template as<QuarvelKit::Layer::Kind::Slice>();
    });
    return (*slice)->exportsBitmap;
}

TEST(BitmapFlags, ASliceSeesTheBitmapsOfItsScopeUnderItsFrame) {
    SketchLayers sketch;
    Rect here = Rect::make(0, 0, 10, 10);
    Rect besideHere = Rect::make(10, 0, 10, 10);
    auto slice = [&](Role role, const Rect& frame = Rect::make(0, 0, 10, 10)) {
        return node(sketch.layer("S", role), frame);
    };
    auto bitmap = [&](const std::string& identifier, const Rect& frame) {
        return node(sketch.layer(identifier, Role::bitmap), frame);
    };
    auto group = [&](const std::string& identifier, Layers sublayers) {
        return groupNode(sketch.layer(identifier, Role::group), Rect::make(0, 0, 100, 100), std::move(sublayers));
    };
    auto master = [&](Layers sublayers) {
        return groupNode(sketch.layer("M", Role::master), Rect::make(0, 0, 100, 100), std::move(sublayers));
    };
    const struct {
        const char* description;
        Layers layers;
        bool expected;
    } cases[] = {
        {"a bitmap anywhere in the tree", {group("G", {slice(Role::slice)}), bitmap("B", here)}, true},
        {"a bitmap that only touches the frame", {slice(Role::slice), bitmap("B", besideHere)}, false},
        {"a line of no width across the frame", {slice(Role::slice), bitmap("B", Rect::make(5, 0, 0, 10))}, true},
        {"a hidden bitmap", {slice(Role::slice), node(sketch.layer("B", Role::hiddenBitmap), here)}, false},
        {"a group-only slice beside a bitmap in its group",
         {group("G", {slice(Role::groupOnlySlice), bitmap("B", here)})},
         true},
        {"a group-only slice beside a bitmap outside its group",
         {group("G", {slice(Role::groupOnlySlice)}), bitmap("B", here)},
         false},
        {"a group-only slice at the top of the tree", {slice(Role::groupOnlySlice), bitmap("B", here)}, false},
        {"a slice in a master, the bitmap outside it",
         {master({group("G", {slice(Role::slice)})}), bitmap("B", here)},
         false},
        {"a slice in a master, the bitmap in it",
         {master({group("G", {slice(Role::slice)}), bitmap("B", here)})},
         true},
        {"a bitmap outside the scope carrying the identifier of a layer in it",
         {group("G", {slice(Role::groupOnlySlice), node(sketch.layer("X", Role::rectangle), besideHere)}),
          bitmap("X", here)},
         true},
        {"a bitmap outside the scope carrying the identifier of the slice",
         {group("G", {slice(Role::groupOnlySlice)}), bitmap("S", here)},
         true},
        {"a bitmap outside the scope carrying the identifier of the scope itself",
         {group("G", {slice(Role::groupOnlySlice)}), bitmap("G", here)},
         false},
    };
    for (const auto& testCase : cases) {
        auto snapshot = snapshotOf(testCase.layers);
        EXPECT_EQ(sliceShowsBitmap(*snapshot), testCase.expected) << testCase.description;
        EXPECT_EQ(searchedFlags(*snapshot), plainFlags(*snapshot)) << testCase.description;
    }
}

// Random trees of nested groups and symbol masters holding slices of every kind, bitmaps, shapes and layers made
// from no Sketch layer, with few identifiers so that they repeat, in frames on a small grid that overlap, touch,
// stand apart, have no width or are turned inside out.
class RandomTree {
public:
    // How deep groups nest, how many layers each holds and how many identifiers the layers share.
    struct Shape {
        int depth;
        int sublayers;
        int sharedIdentifiers;
    };

    RandomTree(unsigned seed, Shape shape) : random_(seed), shape_(shape) {}

    Layers layers() {
        Layers roots;
        for (int count = pick(1, 3); count > 0; --count) {
            roots.push_back(layer(0));
        }
        return roots;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    std::string identifier() {
        if (chance(20)) {
            return "U" + std::to_string(unique_++);
        }
        return std::string(1, static_cast<char>('A' + pick(0, shape_.sharedIdentifiers - 1)));
    }

    Rect frame() {
        if (chance(2)) {
            return chance(50) ? Rect::null() : Rect::make(std::nan(""), 0, 4, 4);
        }
        return Rect::make(pick(-2, 12), pick(-2, 12), pick(-3, 8), pick(-3, 8));
    }

    std::optional<InteractionLevel> level() {
        switch (pick(0, 2)) {
        case 0:
            return InteractionLevel::top;
        case 1:
            return InteractionLevel::bottom;
        default:
            return std::nullopt;
        }
    }

    std::shared_ptr<ModelKit::Layer> layer(int depth) {
        static constexpr Role leaves[] = {Role::rectangle,      Role::bitmap,         Role::bitmap,
                                          Role::hiddenBitmap,   Role::slice,          Role::slice,
                                          Role::groupOnlySlice, Role::groupOnlySlice, Role::sliceWithoutExport};
        if (depth < shape_.depth && chance(40)) {
            Layers sublayers;
            for (int count = pick(0, shape_.sublayers); count > 0; --count) {
                sublayers.push_back(layer(depth + 1));
            }
            auto role = chance(25) ? Role::master : Role::group;
            return groupNode(chance(95) ? sketch_.layer(identifier(), role) : nullptr, frame(), std::move(sublayers),
                             level());
        }
        if (chance(5)) {
            return node(nullptr, frame());
        }
        return node(sketch_.layer(identifier(), leaves[pick(0, std::size(leaves) - 1)]), frame());
    }

    std::mt19937 random_;
    Shape shape_;
    SketchLayers sketch_;
    int unique_ = 0;
};

// Deep trees, and shallow ones whose groups hold many slices and bitmaps among which few identifiers repeat, so that
// an identifier is carried in many scopes by many bitmaps.
TEST(BitmapFlags, RandomTreesGetTheFlagsThePlainSearchGives) {
    const RandomTree::Shape shapes[] = {{5, 5, 6}, {2, 12, 3}};
    for (const auto& shape : shapes) {
        RandomTree tree(59, shape);
        for (int round = 0; round < 2000; ++round) {
            auto snapshot = snapshotOf(tree.layers());
            ASSERT_EQ(searchedFlags(*snapshot), plainFlags(*snapshot))
                << "tree " << round << " nesting " << shape.depth << " deep";
        }
    }
}

// Groups side by side, each holding a bitmap of each of a few identifiers and two slices that export their group
// only: one over the bitmaps of the next group, which the identifiers bring into its scope, and one over nothing.
// Placing every bitmap of an identifier in every group costs more layers than the tree has, so the search answers
// in batches.
TEST(BitmapFlags, IdentifiersCarriedInEveryScopeBringTheirBitmapsIntoEach) {
    constexpr int groups = 4;
    SketchLayers sketch;
    auto spot = [](int group) { return Rect::make(100 * (group % groups), 0, 10, 10); };
    Layers layers;
    for (int group = 0; group < groups; ++group) {
        Layers sublayers;
        for (const auto* identifier : {"A", "B", "C"}) {
            sublayers.push_back(node(sketch.layer(identifier, Role::bitmap), spot(group)));
        }
        sublayers.push_back(node(sketch.layer("S", Role::groupOnlySlice), spot(group + 1)));
        sublayers.push_back(node(sketch.layer("S", Role::groupOnlySlice), Rect::make(0, 500, 10, 10)));
        layers.push_back(groupNode(sketch.layer("G" + std::to_string(group), Role::group), Rect::make(0, 0, 1000, 1000),
                                   std::move(sublayers)));
    }
    auto snapshot = snapshotOf(std::move(layers));
    auto searched = searchedFlags(*snapshot);
    EXPECT_EQ(searched, plainFlags(*snapshot));
    std::vector<bool> expected;
    for (int group = 0; group < groups; ++group) {
        expected.insert(expected.end(), {false, false, false, true, false});
    }
    expected.push_back(true);
    EXPECT_EQ(searched, expected);
}

// Groups nested `depth` deep, each holding a slice that exports its group only and a bitmap far away from it, the
// innermost also holding `rectangles` rectangles, every layer with an identifier of its own; the slices of every
// other group reach over the bitmap of the innermost. Made from few Sketch layers, copied under other identifiers.
std::shared_ptr<ModelKit::Snapshot> nestedSlices(std::size_t depth, std::size_t rectangles) {
    auto copy = [](const std::shared_ptr<const QuarvelKit::Layer>& layer, const std::string& identifier) {
        QuarvelKit::Layer copied = *layer;
        copied.identifier = ModelKit::Identifier(identifier);
        return std::make_shared<const QuarvelKit::Layer>(std::move(copied));
    };
    SketchLayers sketch;
    auto rectangle = sketch.layer("R", Role::rectangle);
    Layers innermost;
    for (std::size_t index = 0; index < rectangles; ++index) {
        innermost.push_back(node(copy(rectangle, "R" + std::to_string(index)), Rect::make(0, 0, 8, 8)));
    }
    auto layers = std::move(innermost);
    for (auto level = depth; level > 0; --level) {
        auto name = std::to_string(level);
        Rect sliceFrame = level % 2 == 0 ? Rect::make(0, 0, 1000, 1000) : Rect::make(0, 0, 10, 10);
        layers.push_back(node(copy(sketch.layer("S", Role::groupOnlySlice), "S" + name), sliceFrame));
        layers.push_back(node(copy(sketch.layer("B", Role::bitmap), "B" + name), Rect::make(900, 900, 10, 10)));
        layers = {groupNode(copy(sketch.layer("G", Role::group), "G" + name), Rect::make(0, 0, 1000, 1000),
                            std::move(layers))};
    }
    return snapshotOf(std::move(layers));
}

// Each scope's set of the identifiers below it held depth × layers identifiers at once: 200 groups over 10,000
// rectangles took 210 MB. The slices are now asked together, within memory of the tree's size: here the sets took
// more than 32 MB, and 8 MB is room enough.
TEST(BitmapFlags, NestedScopesTakeMemoryOfTheTreesSizeOnly) {
    constexpr std::size_t depth = 200;
    auto snapshot = nestedSlices(depth, 2000);
    fixture::expectOutcomeWithLittleRoom(
        [&] {
            QuarvelKit::setBitmapFlags(*snapshot, *snapshot->flattenedLayers);
            std::size_t showing = 0;
            for (const auto& layer : *snapshot->flattenedLayers) {
                showing += layer->exportsBitmap ? 1 : 0;
            }
            if (showing != depth / 2) {
                throw std::runtime_error(std::to_string(showing) + " slices show a bitmap");
            }
        },
        std::size_t{8} << 20, fixture::RoomOutcome::succeeded);
}

} // namespace
