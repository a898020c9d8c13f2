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
// identifiers and left edges, so that finding the layers that overlap one artboard costs no scan of the page.
class OverlappingSiblings {
public:
    explicit OverlappingSiblings(std::span<const std::shared_ptr<const Layer>> pageLayers);

    // The artboard, at the origin, with the page layers that overlap it among its sublayers, in artboard
    // coordinates; the same layers it had when nothing overlaps it or it is not at the top of the page.
    std::shared_ptr<const Layer> artboardAtOrigin(const Layer& artboard) const;
    // The positions among the page's top-level layers of the layers added to the artboard, in page order; none for
    // a layer that is no artboard at the top of the page.
    std::vector<std::size_t> addedPositions(const Layer& artboard) const;

private:
    struct Indexed {
        double minX = 0;
        std::size_t position = 0;
    };

    std::vector<std::size_t> overlappingPositions(const Layer& artboard, std::size_t position) const;

    std::span<const std::shared_ptr<const Layer>> pageLayers_;
    std::unordered_map<std::string, std::size_t> positionsByIdentifier_;
    // The layers that may be added, by their left edges.
    std::vector<Indexed> byMinX_;
    double maximumWidth_ = 0;
};

// The layer, copied with its frame moved to the origin.
std::shared_ptr<const Layer> layerAtOrigin(const Layer& layer);

} // namespace QuarvelKit
