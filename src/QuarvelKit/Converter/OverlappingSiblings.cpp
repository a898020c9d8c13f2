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

std::shared_ptr<const Layer> movedBy(const Layer& layer, double dx, double dy) {
    Layer moved = layer;
    moved.frame = layer.frame.offsetBy(dx, dy);
    return std::make_shared<const Layer>(std::move(moved));
}

} // namespace

OverlappingSiblings::OverlappingSiblings(std::span<const std::shared_ptr<const Layer>> pageLayers)
    : pageLayers_(pageLayers) {
    for (std::size_t position = 0; position < pageLayers.size(); ++position) {
        const Layer& layer = *pageLayers[position];
        positionsByIdentifier_.try_emplace(canonicalText(layer.identifier), position);
        if (isSlice(layer)) {
            continue;
        }
        byMinX_.push_back({layer.frame.minX(), position});
        maximumWidth_ = std::max(maximumWidth_, layer.frame.width());
    }
    std::stable_sort(byMinX_.begin(), byMinX_.end(),
                     [](const Indexed& first, const Indexed& second) { return first.minX < second.minX; });
}

std::vector<std::size_t> OverlappingSiblings::addedPositions(const Layer& artboard) const {
    auto position = positionsByIdentifier_.find(canonicalText(artboard.identifier));
    if (!artboard.kind || !artboard.kind->as<Layer::Kind::Artboard>() || position == positionsByIdentifier_.end()) {
        return {};
    }
    return overlappingPositions(artboard, position->second);
}

std::shared_ptr<const Layer> OverlappingSiblings::artboardAtOrigin(const Layer& artboard) const {
    auto overlapping = addedPositions(artboard);
    if (overlapping.empty()) {
        return layerAtOrigin(artboard);
    }
    const auto* artboardKind = artboard.kind->as<Layer::Kind::Artboard>();
    std::size_t artboardPosition = positionsByIdentifier_.find(canonicalText(artboard.identifier))->second;
    double dx = -artboard.frame.minX();
    double dy = -artboard.frame.minY();
    std::vector<std::shared_ptr<const Layer>> layers;
    auto above = std::partition_point(overlapping.begin(), overlapping.end(),
                                      [&](std::size_t index) { return index < artboardPosition; });
    for (auto index = overlapping.begin(); index != above; ++index) {
        layers.push_back(movedBy(*pageLayers_[*index], dx, dy));
    }
    const auto& ownLayers = artboardKind->properties.layers;
    layers.insert(layers.end(), ownLayers.begin(), ownLayers.end());
    for (auto index = above; index != overlapping.end(); ++index) {
        layers.push_back(movedBy(*pageLayers_[*index], dx, dy));
    }
    Layer replaced = artboard;
    std::get<Layer::Kind::Artboard>(replaced.kind->value).properties.layers = std::move(layers);
    replaced.frame.origin = {0, 0};
    return std::make_shared<const Layer>(std::move(replaced));
}

// In page order. A layer whose left edge lies further left than the widest layer is wide cannot reach the artboard;
// the margin keeps rounding of that bound from leaving out a layer that reaches just into it.
std::vector<std::size_t> OverlappingSiblings::overlappingPositions(const Layer& artboard, std::size_t position) const {
    const auto& frame = artboard.frame;
    double margin = 1 + 1e-9 * (std::abs(frame.minX()) + maximumWidth_);
    double lowestMinX = frame.minX() - maximumWidth_ - margin;
    auto candidate = std::lower_bound(byMinX_.begin(), byMinX_.end(), lowestMinX,
                                      [](const Indexed& indexed, double minX) { return indexed.minX < minX; });
    std::vector<std::size_t> positions;
    for (; candidate != byMinX_.end() && candidate->minX <= frame.maxX(); ++candidate) {
        if (candidate->position != position && overlaps(pageLayers_[candidate->position]->frame, frame)) {
            positions.push_back(candidate->position);
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::shared_ptr<const Layer> layerAtOrigin(const Layer& layer) {
    Layer moved = layer;
    moved.frame.origin = {0, 0};
    return std::make_shared<const Layer>(std::move(moved));
}

} // namespace QuarvelKit
