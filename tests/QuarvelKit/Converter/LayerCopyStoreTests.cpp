/*
 * Checks the lifetime and independence of the layers that LayerCopyStore hands out. Copies must
 * stay usable after the store and neighbouring copies are gone, and must release what they hold
 * once they are gone themselves.
 */
#include "QuarvelKit/Converter/LayerCopyStore.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QuarvelKit::Layer;
using QuarvelKit::LayerCopyStore;

namespace {

// Enough copies to fill several blocks.
constexpr std::size_t manyCopies = 100;

TEST(LayerCopyStore, CopiesOutliveTheStoreAndTheCopiesBesideThem) {
    std::vector<std::shared_ptr<Layer>> copies;
    {
        LayerCopyStore store;
        Layer layer;
        for (std::size_t index = 0; index < manyCopies; ++index) {
            layer.name = "Layer " + std::to_string(index);
            copies.push_back(store.copy(layer));
        }
    }
    // The store is already destroyed here. Releasing the odd copies must leave the even ones
    // between them intact.
    for (std::size_t index = 1; index < manyCopies; index += 2) {
        copies[index].reset();
    }
    for (std::size_t index = 0; index < manyCopies; index += 2) {
        EXPECT_EQ(copies[index]->name, "Layer " + std::to_string(index));
    }
}

TEST(LayerCopyStore, EachCopyIsItsOwnAndLetsGoOfWhatItHoldsWithTheLast) {
    auto sublayer = std::make_shared<const Layer>();
    Layer group;
    group.kind = Layer::Kind{Layer::Kind::Group{{sublayer}}};
    {
        LayerCopyStore store;
        std::vector<std::shared_ptr<Layer>> copies;
        for (std::size_t index = 0; index < manyCopies; ++index) {
            copies.push_back(store.copy(group));
        }
        // The 100 copies hold one reference each; the local pointer and the group hold the other
        // two.
        EXPECT_EQ(sublayer.use_count(), static_cast<long>(manyCopies + 2));
        copies.front()->name = "Changed";
        EXPECT_EQ(copies.back()->name, "");
        EXPECT_EQ(group.name, "");
    }
    // Copies and store have both gone out of scope, so those two references remain. A higher count
    // would mean a leaked copy.
    EXPECT_EQ(sublayer.use_count(), 2);
}

} // namespace
