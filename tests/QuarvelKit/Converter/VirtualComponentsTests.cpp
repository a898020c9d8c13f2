/*
 * Opens collections in the order 2, 0, 1, records symbols in each and checks that the component
 * list reads as if they had been opened in the order 0, 1, 2. Each record call belongs to the
 * collection opened last, and listed copies the result into plain values so that one comparison
 * covers order, name and root layers.
 */
#include "QuarvelKit/Converter/VirtualComponents.hpp"

#include <gtest/gtest.h>

namespace {

using ModelKit::Identifier;
using QuarvelKit::VirtualComponents;

struct Listed {
    std::string sourceIdentifier;
    std::string name;
    std::set<Identifier> rootLayers;

    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed(const VirtualComponents& virtualComponents) {
    std::vector<Listed> result;
    for (const auto& component : virtualComponents.components()) {
        // A component without a root layer set is listed with an empty one, so the comparison does
        // not tell the two apart.
        result.push_back({std::string(component->sourceIdentifier.rawValue()), component->name,
                          component->rootLayerSourceIdentifiers.value_or(std::set<Identifier>{})});
    }
    return result;
}

// Trees converted out of their selection order list each symbol where, and as, the selection meets it first.
TEST(VirtualComponents, TheSelectionOrderDecidesOrderAndNameWhateverOrderTreesAreConvertedIn) {
    VirtualComponents virtualComponents;
    virtualComponents.beginCollection(2);
    virtualComponents.record(Identifier("S1"), "late", Identifier("R2"));
    virtualComponents.record(Identifier("S3"), "third", Identifier("R2"));
    virtualComponents.beginCollection(0);
    virtualComponents.record(Identifier("S2"), "second", Identifier("R0"));
    // S1 is already known as "late" from collection 2; position 0 comes earlier, so "early" takes
    // over the name while R2 stays among its root layers.
    virtualComponents.record(Identifier("S1"), "early", Identifier("R0"));
    virtualComponents.record(Identifier("S1"), "later in the same tree", Identifier("R0"));
    virtualComponents.beginCollection(1);
    virtualComponents.record(Identifier("S3"), "first of three", Identifier("R1"));
    EXPECT_EQ(listed(virtualComponents),
              (std::vector<Listed>{{"S2", "second", {Identifier("R0")}},
                                   {"S1", "early", {Identifier("R0"), Identifier("R2")}},
                                   {"S3", "first of three", {Identifier("R1"), Identifier("R2")}}}));
}

} // namespace
