/*
 * Checks which layers OverlappingSiblings adds to the artboards of a page against a scan of the
 * whole page. Random pages and three fixed layouts all go through
 * expectEveryArtboardShowsWhatOverlapsIt, which converts each artboard and compares the
 * identifiers of its layers, in order, with those the scan gives. The expected order is the
 * overlapping layers that come before the artboard in the page, then its own, then those that come
 * after it; slices are left out.
 */
#include "QuarvelKit/Converter/OverlappingSiblings.hpp"

#include "QuarvelKit/Converter/FrameOverlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::Rect;
using QuarvelKit::Layer;
using QuarvelKit::OverlappingSiblings;
using Layers = std::vector<std::shared_ptr<const Layer>>;

std::shared_ptr<const Layer> layer(const std::string& identifier, Rect frame, Layer::Kind kind) {
    Layer made;
    made.identifier = ModelKit::Identifier(identifier);
    made.frame = frame;
    made.kind = std::move(kind);
    return std::make_shared<const Layer>(std::move(made));
}

std::shared_ptr<const Layer> artboard(const std::string& identifier, Rect frame) {
    QuarvelKit::ArtboardProperties properties;
    // A layer named after its artboard marks, in the compared list, where the added layers below
    // end and those above begin.
    properties.layers = {layer(identifier + "-own", Rect::make(1, 1, 2, 2), {Layer::Kind::Hotspot{}})};
    auto shared = std::make_shared<const QuarvelKit::ArtboardProperties>(std::move(properties));
    return layer(identifier, frame, {Layer::Kind::Artboard{std::move(shared)}});
}

bool isSlice(const Layer& layer) { return layer.kind && layer.kind->as<Layer::Kind::Slice>(); }

// The layers an artboard shows, found by testing every other layer of the page.
std::vector<std::string> sublayerIdentifiers(const Layer& artboard) {
    // The layer passed in must be an artboard, as the result of the cast is used unchecked.
    std::vector<std::string> identifiers;
    for (const auto& sublayer : artboard.kind->as<Layer::Kind::Artboard>()->properties->layers) {
        identifiers.emplace_back(sublayer->identifier.rawValue());
    }
    return identifiers;
}

// For three artboards A0, A1 and A2 that all overlap, position 1 gives A0, A1-own, A2. The
// artboard itself is skipped by its index, so another layer with the very same frame still counts.
std::vector<std::string> overlappingByTestingAll(const Layers& page, std::size_t position) {
    std::vector<std::string> below;
    std::vector<std::string> above;
    for (std::size_t index = 0; index < page.size(); ++index) {
        if (index != position && !isSlice(*page[index]) &&
            QuarvelKit::overlaps(page[index]->frame, page[position]->frame)) {
            (index < position ? below : above).emplace_back(page[index]->identifier.rawValue());
        }
    }
    auto own = sublayerIdentifiers(*page[position]);
    below.insert(below.end(), own.begin(), own.end());
    below.insert(below.end(), above.begin(), above.end());
    return below;
}

void expectEveryArtboardShowsWhatOverlapsIt(const Layers& page) {
    // One instance answers for every artboard of the page, so a conversion that disturbed its
    // state would show in a later one.
    OverlappingSiblings siblings(page);
    for (std::size_t position = 0; position < page.size(); ++position) {
        if (!page[position]->kind->as<Layer::Kind::Artboard>()) {
            continue;
        }
        auto converted = siblings.withOverlappingLayers(page[position]);
        ASSERT_EQ(sublayerIdentifiers(*converted), overlappingByTestingAll(page, position))
            << page[position]->identifier.rawValue();
        // Compares pointers: an artboard that gains no layers must come back as the same object,
        // and one that gains some as another.
        EXPECT_EQ(converted == page[position], siblings.addedPositions(*page[position]).empty())
            << page[position]->identifier.rawValue();
    }
}

std::shared_ptr<const Layer> randomLayer(const std::string& identifier, Rect frame, std::mt19937& random) {
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
        return layer(identifier, frame, {Layer::Kind::Slice{}});
    case 1:
        return layer(identifier, frame, {Layer::Kind::Hotspot{}});
    default:
        return artboard(identifier, frame);
    }
}

// Frames that share edges, stand on each other, stretch far, flip to negative sizes or have none.
Rect randomFrame(std::mt19937& random) {
    // Multiples of 25 are exact in a double, so frames that are meant to touch share exactly the
    // same edge.
    auto coordinate = [&] { return std::uniform_int_distribution<int>(-4, 12)(random) * 25.0; };
    auto size = [&] { return std::uniform_int_distribution<int>(-2, 6)(random) * 25.0; };
    switch (std::uniform_int_distribution<int>(0, 19)(random)) {
    case 0:
        return Rect::make(coordinate(), coordinate(), 1e7, size());
    case 1:
        // Runs from -5e6 to 5e6, past the tops and bottoms of all ordinary frames, which lie
        // between -150 and 450.
        return Rect::make(coordinate(), -5e6, size(), 1e7);
    case 2:
        return Rect::make(INFINITY, coordinate(), size(), size());
    case 3:
        return Rect::make(coordinate(), coordinate(), NAN, size());
    default:
        return Rect::make(coordinate(), coordinate(), size(), size());
    }
}

TEST(OverlappingSiblingsTests, FindsWhatTestingEveryLayerFindsOnRandomPages) {
    std::mt19937 random(43);
    for (int round = 0; round < 300; ++round) {
        Layers page;
        int count = std::uniform_int_distribution<int>(1, 90)(random);
        for (int index = 0; index < count; ++index) {
            page.push_back(randomLayer("L" + std::to_string(index), randomFrame(random), random));
        }
        expectEveryArtboardShowsWhatOverlapsIt(page);
    }
}

struct LayoutCase {
    std::string name;
    Layers page;
};

Layers column(int count) {
    Layers page;
    for (int index = 0; index < count; ++index) {
        // Each frame starts 90 below the one before and is 100 high, so A1, from 90 to 190, shares
        // 10 points with A0 and 10 with A2 but none with A3.
        page.push_back(artboard("A" + std::to_string(index), Rect::make(0, index * 90.0, 100, 100)));
    }
    return page;
}

Layers rowWithWideLayerFarAway(int count) {
    Layers page;
    for (int index = 0; index < count; ++index) {
        page.push_back(artboard("A" + std::to_string(index), Rect::make(index * 90.0, 0, 100, 100)));
    }
    // Spans the whole row sideways but lies at 5000, far below its bottom at 100, so no artboard
    // may show it.
    page.push_back(layer("wide", Rect::make(-1e6, 5000, 2e6, 10), {Layer::Kind::Hotspot{}}));
    // Ends at x 95 within the row's height: it meets A0, from 0 to 100, and A1, which starts at
    // 90, but not A2, which starts at 180.
    page.push_back(layer("reaching", Rect::make(-1e6, 50, 1e6 + 95, 10), {Layer::Kind::Hotspot{}}));
    return page;
}

Layers oneSpot(int count) {
    Layers page;
    for (int index = 0; index < count; ++index) {
        // With 60 equal frames every artboard gains the 59 others: A5 shows five below its own
        // layer and 54 above.
        page.push_back(artboard("A" + std::to_string(index), Rect::make(10, 10, 100, 100)));
    }
    return page;
}

class OverlappingSiblingsLayoutTests : public testing::TestWithParam<LayoutCase> {};

TEST_P(OverlappingSiblingsLayoutTests, FindsWhatTestingEveryLayerFinds) {
    expectEveryArtboardShowsWhatOverlapsIt(GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Layouts, OverlappingSiblingsLayoutTests,
                         testing::Values(LayoutCase{"Column", column(300)},
                                         LayoutCase{"RowWithWideLayerFarAway", rowWithWideLayerFarAway(300)},
                                         LayoutCase{"OneSpot", oneSpot(60)}),
                         [](const auto& info) { return info.param.name; });

} // namespace
