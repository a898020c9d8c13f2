#pragma once

#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The layers lying on a page beside its artboards. What overlaps an artboard shows in its image, so the artboard is
// converted with those layers added to its own: the ones below it in the page's layer list first, those above it
// last. Slices are never added, since they draw nothing. The page's top-level layers are indexed once by their
// identifiers and in a tree of nested bounding boxes, so that finding the layers that overlap one artboard costs no
// scan of the page, whether the layers stand in a row, in a column or on top of each other.
class OverlappingSiblings {
public:
    explicit OverlappingSiblings(std::span<const std::shared_ptr<const Layer>> pageLayers);

    // The artboard with the page layers that overlap it among its sublayers, in artboard coordinates: a copy when
    // any overlaps it, the artboard itself when none does or it is not at the top of the page.
    std::shared_ptr<const Layer> withOverlappingLayers(const std::shared_ptr<const Layer>& artboard) const;
    // The positions among the page's top-level layers of the layers added to the artboard, in page order; none for
    // a layer that is no artboard at the top of the page.
    std::vector<std::size_t> addedPositions(const Layer& artboard) const;

private:
    struct Bounds {
        double minX = 0;
        double maxX = 0;
        double minY = 0;
        double maxY = 0;
    };
    struct Indexed {
        Bounds bounds;
        std::size_t position = 0;
    };
    // A node covers the indexed layers [start, end), which lie inside its bounds; a node of more than a few layers
    // has two children, the first directly after it and the second at `second`.
    struct Node {
        Bounds bounds;
        std::size_t start = 0;
        std::size_t end = 0;
        std::size_t second = 0;
    };

    static Bounds enclosing(const Bounds& first, const Bounds& second);
    static bool mayOverlap(const Bounds& bounds, const Bounds& reach);
    std::size_t build(std::size_t start, std::size_t end);
    std::vector<std::size_t> overlappingPositions(const Layer& artboard, std::size_t position) const;

    std::span<const std::shared_ptr<const Layer>> pageLayers_;
    std::unordered_map<std::string, std::size_t> positionsByIdentifier_;
    // The layers that may be added: those that can overlap anything, ordered as the tree's leaves hold them.
    std::vector<Indexed> indexed_;
    std::vector<Node> nodes_;
};

} // namespace QuarvelKit
