/*
 * Copies into a page's artboards the page layers whose frames overlap them. Construction walks the
 * page list once, filling the identifier map and the array that the tree then reorders. A lookup
 * goes from the artboard's identifier to its page position, then down the tree to the overlapping
 * positions, and the artboard is rebuilt around them. After construction nothing changes these
 * tables, so lookups can come in any order.
 */
#include "QuarvelKit/Converter/OverlappingSiblings.hpp"

#include "QuarvelKit/Converter/FrameOverlap.hpp"
#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"

#include <algorithm>
#include <cmath>

namespace QuarvelKit {

namespace {

bool isSlice(const Layer& layer) {
    return layer.kind && layer.kind->as<Layer::Kind::Slice>();
}

// The page layer is left as it is, because several artboards may take it, each with an offset of
// its own.
std::shared_ptr<const Layer> movedBy(const Layer& layer, double dx, double dy) {
    Layer moved = layer;
    moved.frame = layer.frame.offsetBy(dx, dy);
    return std::make_shared<const Layer>(std::move(moved));
}

// Eight layers stay in one leaf and are tested one by one; nine split into four and five.
constexpr std::size_t leafSize = 8;

// Frames at an infinite or undefined origin overlap nothing.
bool canOverlap(const platform::Rect& frame) {
    return !frame.isNull() && !std::isnan(frame.origin.x) && !std::isnan(frame.origin.y);
}

} // namespace

OverlappingSiblings::Bounds OverlappingSiblings::enclosing(const Bounds& first, const Bounds& second) {
    return {std::min(first.minX, second.minX), std::max(first.maxX, second.maxX), std::min(first.minY, second.minY),
            std::max(first.maxY, second.maxY)};
}

// Whether a frame inside the bounds may overlap the reach; the same comparisons as the overlap itself, so that no
// box holding an overlapping frame is passed over.
bool OverlappingSiblings::mayOverlap(const Bounds& bounds, const Bounds& reach) {
    return bounds.minX < reach.maxX && reach.minX < bounds.maxX && bounds.minY < reach.maxY && reach.minY < bounds.maxY;
}

// Only a view of the page's list is kept, so that list must outlive this object unchanged, and its
// pointers must not be null.
OverlappingSiblings::OverlappingSiblings(std::span<const std::shared_ptr<const Layer>> pageLayers)
    : pageLayers_(pageLayers) {
    for (std::size_t position = 0; position < pageLayers.size(); ++position) {
        const Layer& layer = *pageLayers[position];
        // Registered before the skip below, so every layer's identifier is known, indexed or not.
        // When two layers share an identifier, the first position stays.
        positionsByIdentifier_.try_emplace(canonicalText(layer.identifier.rawValue()), position);
        if (isSlice(layer) || !canOverlap(layer.frame)) {
            continue;
        }
        const auto& frame = layer.frame;
        indexed_.push_back({{frame.minX(), frame.maxX(), frame.minY(), frame.maxY()}, position});
    }
    if (!indexed_.empty()) {
        build(0, indexed_.size());
    }
}

// Splits the layers at the middle of the wider spread of their centres, so that layers in a row, in a column or
// far apart each end up in small boxes of their own.
std::size_t OverlappingSiblings::build(std::size_t start, std::size_t end) {
    auto first = indexed_.begin() + static_cast<std::ptrdiff_t>(start);
    auto last = indexed_.begin() + static_cast<std::ptrdiff_t>(end);
    Bounds bounds = first->bounds;
    // Sums of opposite edges stand for centres: a frame from 10 to 30 gives 40, twice its centre,
    // which orders the same without halving.
    Bounds centres{first->bounds.minX + first->bounds.maxX, first->bounds.minX + first->bounds.maxX,
                   first->bounds.minY + first->bounds.maxY, first->bounds.minY + first->bounds.maxY};
    for (auto layer = first; layer != last; ++layer) {
        bounds = enclosing(bounds, layer->bounds);
        double centreX = layer->bounds.minX + layer->bounds.maxX;
        double centreY = layer->bounds.minY + layer->bounds.maxY;
        centres = enclosing(centres, {centreX, centreX, centreY, centreY});
    }
    // Kept as an index, since the recursive calls grow the vector and would leave a reference
    // dangling.
    std::size_t node = nodes_.size();
    nodes_.push_back({bounds, start, end, 0});
    if (end - start <= leafSize) {
        return node;
    }
    bool splitsX = centres.maxX - centres.minX >= centres.maxY - centres.minY;
    auto middle = first + static_cast<std::ptrdiff_t>((end - start) / 2);
    // Halving by count leaves neither side empty, so the recursion ends even when all centres
    // coincide.
    std::nth_element(first, middle, last, [splitsX](const Indexed& one, const Indexed& other) {
        return splitsX ? one.bounds.minX + one.bounds.maxX < other.bounds.minX + other.bounds.maxX
                       : one.bounds.minY + one.bounds.maxY < other.bounds.minY + other.bounds.maxY;
    });
    std::size_t split = start + (end - start) / 2;
    build(start, split);
    // The right side is evaluated first, so the element is looked up only after the vector has
    // stopped growing.
    nodes_[node].second = build(split, end);
    return node;
}

std::vector<std::size_t> OverlappingSiblings::addedPositions(const Layer& artboard) const {
    auto position = positionsByIdentifier_.find(canonicalText(artboard.identifier.rawValue()));
    if (!artboard.kind || !artboard.kind->as<Layer::Kind::Artboard>() || position == positionsByIdentifier_.end()) {
        return {};
    }
    return overlappingPositions(artboard, position->second);
}

std::shared_ptr<const Layer>
OverlappingSiblings::withOverlappingLayers(const std::shared_ptr<const Layer>& artboardLayer) const {
    const Layer& artboard = *artboardLayer;
    auto overlapping = addedPositions(artboard);
    if (overlapping.empty()) {
        return artboardLayer;
    }
    // A non-empty result already proves that the kind is an artboard and the identifier is known,
    // so neither is checked again.
    const auto* artboardKind = artboard.kind->as<Layer::Kind::Artboard>();
    std::size_t artboardPosition = positionsByIdentifier_.find(canonicalText(artboard.identifier.rawValue()))->second;
    // An artboard at (100, 50) turns a page layer at (120, 40) into one at (20, -10).
    double dx = -artboard.frame.minX();
    double dy = -artboard.frame.minY();
    std::vector<std::shared_ptr<const Layer>> layers;
    // Relies on ascending positions: with 1, 4 and 7 overlapping an artboard at 3, layer 1 goes
    // before its own layers, 4 and 7 after.
    auto above = std::partition_point(overlapping.begin(), overlapping.end(),
                                      [&](std::size_t index) { return index < artboardPosition; });
    for (auto index = overlapping.begin(); index != above; ++index) {
        layers.push_back(movedBy(*pageLayers_[*index], dx, dy));
    }
    const auto& ownLayers = artboardKind->properties->layers;
    layers.insert(layers.end(), ownLayers.begin(), ownLayers.end());
    for (auto index = above; index != overlapping.end(); ++index) {
        layers.push_back(movedBy(*pageLayers_[*index], dx, dy));
    }
    // The properties are shared, so the new list goes into a copy.
    auto properties = *artboardKind->properties;
    properties.layers = std::move(layers);
    Layer replaced = artboard;
    replaced.kind->value = Layer::Kind::Artboard{std::make_shared<const ArtboardProperties>(std::move(properties))};
    return std::make_shared<const Layer>(std::move(replaced));
}

// In page order.
std::vector<std::size_t> OverlappingSiblings::overlappingPositions(const Layer& artboard, std::size_t position) const {
    const auto& frame = artboard.frame;
    std::vector<std::size_t> positions;
    // Without this check an empty tree would still be read at its root, node 0.
    if (nodes_.empty() || !canOverlap(frame)) {
        return positions;
    }
    Bounds reach{frame.minX(), frame.maxX(), frame.minY(), frame.maxY()};
    std::vector<std::size_t> pending{0};
    while (!pending.empty()) {
        const Node& node = nodes_[pending.back()];
        pending.pop_back();
        if (!mayOverlap(node.bounds, reach)) {
            continue;
        }
        // The root is node 0 and nobody's child, so 0 is free to mark a leaf.
        if (node.second == 0) {
            for (std::size_t index = node.start; index < node.end; ++index) {
                std::size_t candidate = indexed_[index].position;
                // The boxes only narrow the search; the frames themselves decide, and the artboard
                // never takes itself.
                if (candidate != position && overlaps(pageLayers_[candidate]->frame, frame)) {
                    positions.push_back(candidate);
                }
            }
            continue;
        }
        std::size_t self = static_cast<std::size_t>(&node - nodes_.data());
        pending.push_back(node.second);
        pending.push_back(self + 1);
    }
    // Leaves hold layers by place, not by page order, which the split into below and above needs.
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace QuarvelKit
