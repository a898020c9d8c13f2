/*
 * Checks the order and the contents of flattenedLayers. A table of small trees is decoded from
 * JSON and flattened below a given list of parents, and the identifiers that come out are compared
 * in order. A last test makes sure that the list holds the given layers themselves.
 */
#include "QuarvelKit/Converter/LayerFlattening.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuarvelKit::Layer;
using QuarvelKit::ParentLayer;
using QuarvelKitTests::groupJson;
using QuarvelKitTests::layerJson;
using QuarvelKitTests::sharedLayer;
using QuarvelKitTests::symbolMasterJson;

namespace {

std::string shape(const std::string& identifier) {
    return layerJson(identifier, "rectangle", R"(, "points": [])");
}

std::string text(const std::string& identifier) {
    return layerJson(identifier, "text", R"(, "attributedString": {"string": "a", "attributes": []})");
}

std::string artboard(const std::string& identifier, const std::string& layers) {
    return layerJson(identifier, "artboard",
                     R"(, "includeBackgroundColorInExport": false, "layers": [)" + layers + "]");
}

std::string hidden(const std::string& identifier) {
    return layerJson(identifier, "oval", R"(, "points": [], "isVisible": false)");
}

// `parents` holds identifiers of layers assumed to lie above `layers`, and `expected` the
// identifiers in the order in which they should be listed.
struct Case {
    std::string name;
    std::vector<std::string> layers;
    std::vector<std::string> parents;
    std::vector<std::string> expected;
};

// Repeats are judged along the path from the root, not over the whole list. Below G and N, another
// G is dropped along with DEEP, and another N is dropped too, but S stays: G, N, S. Two siblings A
// are not on each other's path, so both are listed. Hidden layers such as M2 are listed as well;
// flattening does not filter by visibility.
std::vector<Case> cases() {
    return {
        {"no layers", {}, {}, {}},
        {"pre-order of a group",
         {groupJson("G", text("T") + "," + groupJson("N", shape("S1") + "," + shape("S2")))},
         {},
         {"G", "T", "N", "S1", "S2"}},
        {"artboards and masters are entered",
         {artboard("A", shape("A1")), symbolMasterJson("M", "SYMBOL", shape("M1") + "," + hidden("M2")), shape("Z")},
         {},
         {"A", "A1", "M", "M1", "M2", "Z"}},
        {"a layer of unknown kind has nothing below it",
         {layerJson("U", "symbolInstance", R"(, "layers": [)" + shape("HIDDEN-CHILD") + "]"), shape("S")},
         {},
         {"U", "S"}},
        {"shape groups have no sublayers",
         {layerJson("SG", "shapeGroup", R"(, "layers": [)" + shape("PATH") + "]")},
         {},
         {"SG"}},
        {"a layer repeating a given parent is left out with its subtree",
         {shape("A"), groupJson("P", shape("CHILD")), shape("B")},
         {"OUTER", "P"},
         {"A", "B"}},
        {"a sublayer repeating an ancestor on the way down is left out with its subtree",
         {groupJson("G", groupJson("N", groupJson("G", shape("DEEP")) + "," + shape("N") + "," + shape("S")))},
         {},
         {"G", "N", "S"}},
        {"siblings sharing an identifier are both listed",
         {groupJson("G", shape("A") + "," + shape("A"))},
         {},
         {"G", "A", "A"}},
    };
}

// Empty groups will do, since the cases compare parents by identifier alone.
std::vector<ParentLayer> parents(const std::vector<std::string>& identifiers) {
    std::vector<ParentLayer> chain;
    for (const auto& identifier : identifiers) {
        chain.push_back({sharedLayer(groupJson(identifier, "")), nullptr});
    }
    return chain;
}

} // namespace

TEST(LayerFlattening, ListsLayersBeforeTheirSublayersAndSkipsRepeatedAncestors) {
    for (const auto& testCase : cases()) {
        std::vector<std::shared_ptr<const Layer>> layers;
        for (const auto& json : testCase.layers) {
            layers.push_back(sharedLayer(json));
        }
        std::vector<std::string> identifiers;
        for (const auto& layer : QuarvelKit::flattenedLayers(layers, parents(testCase.parents))) {
            identifiers.emplace_back(layer->identifier.rawValue());
        }
        EXPECT_EQ(identifiers, testCase.expected) << testCase.name;
    }
}

TEST(LayerFlattening, ListsTheLayersThemselvesNotCopies) {
    auto group = sharedLayer(groupJson("G", shape("S")));
    auto flattened = QuarvelKit::flattenedLayers(std::vector{group}, {});
    ASSERT_EQ(flattened.size(), 2u);
    // Shared pointers compare by address, so an equal copy of the layer would fail here.
    EXPECT_EQ(flattened[0], group);
    EXPECT_EQ(flattened[1], std::get<Layer::Kind::Group>(group->kind->value).layers[0]);
}
