/*
 * Turns a layer's resizing rules into one constraint per axis, each made of a pin for the minimum
 * edge, a pin for the maximum edge and a sizing mode. Two overloads build such a constraint, one
 * from explicit pins and mode, the other from mask bits, and both routes end in the same factory
 * call. The identifier of the related layer is passed through unchanged.
 */
#include "QuarvelKit/Converter/ResizingConstraints.hpp"

namespace QuarvelKit {

namespace {

using Constraint = ModelKit::LayerConstraints::Constraint;
using SizingMode = ModelKit::LayerConstraints::SizingMode;

SizingMode sizingMode(Layer::SizingMode mode) {
    switch (mode) {
    case Layer::SizingMode::fixed:
        return SizingMode::fixed;
    case Layer::SizingMode::fit:
        return SizingMode::hugContents;
    // Both modes become stretch, so the result no longer tells them apart.
    case Layer::SizingMode::fill:
    case Layer::SizingMode::relative:
        return SizingMode::stretch;
    }
    // Reached only by a value outside the enumerators, which then counts as fixed.
    return SizingMode::fixed;
}

Constraint constraint(Layer::SizingPins pins, Layer::SizingMode mode) {
    return {pins.contains(Layer::SizingPins::minEdge), pins.contains(Layer::SizingPins::maxEdge), sizingMode(mode)};
}

// The edge bits are negated because the mask marks free edges while the result marks pinned ones.
// With the minimum edge free and the size stretching, the result is not pinned at the minimum,
// pinned at the maximum, and stretch.
Constraint constraint(ResizeConstraint mask, std::int64_t minEdgeFree, std::int64_t sizeStretches,
                      std::int64_t maxEdgeFree) {
    return {!mask.contains(minEdgeFree), !mask.contains(maxEdgeFree),
            mask.contains(sizeStretches) ? SizingMode::stretch : SizingMode::fixed};
}

bool hasSizingAndPins(const Layer& layer) {
    // Tests that the four values are present, not what they hold: an empty set of pins still
    // counts.
    return layer.horizontalSizingMode && layer.verticalSizingMode && layer.horizontalPins && layer.verticalPins;
}

} // namespace

std::shared_ptr<ModelKit::LayerConstraints>
constraints(const Layer& layer, std::optional<ModelKit::Identifier> relatedLayerSourceIdentifier) {
    if (hasSizingAndPins(layer)) {
        return ModelKit::LayerConstraints::make(constraint(*layer.horizontalPins, *layer.horizontalSizingMode),
                                                constraint(*layer.verticalPins, *layer.verticalSizingMode),
                                                std::move(relatedLayerSourceIdentifier));
    }
    if (layer.resizeConstraint) {
        return constraints(*layer.resizeConstraint, std::move(relatedLayerSourceIdentifier));
    }
    return nullptr;
}

std::shared_ptr<ModelKit::LayerConstraints>
constraints(ResizeConstraint resizeConstraint, std::optional<ModelKit::Identifier> relatedLayerSourceIdentifier) {
    auto horizontal = constraint(resizeConstraint, ResizeConstraint::leftEdgeFree, ResizeConstraint::widthStretches,
                                 ResizeConstraint::rightEdgeFree);
    auto vertical = constraint(resizeConstraint, ResizeConstraint::topEdgeFree, ResizeConstraint::heightStretches,
                               ResizeConstraint::bottomEdgeFree);
    return ModelKit::LayerConstraints::make(horizontal, vertical, std::move(relatedLayerSourceIdentifier));
}

std::optional<ModelKit::Identifier> relatedLayerSourceIdentifier(std::span<const ParentLayer> parents) {
    // Calling back() on an empty span is undefined, so this check must come first.
    if (parents.empty()) {
        return std::nullopt;
    }
    return ModelKit::Identifier(parents.back().layer->identifier);
}

} // namespace QuarvelKit
