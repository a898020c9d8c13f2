#include "QuarvelKit/Converter/ParentLayer.hpp"

#include "QuarvelKit/Models/Sketch/Fill.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

bool isEnabledTint(const Fill& fill) {
    return fill.isEnabled && fill.layeringKind == Fill::LayeringKind::tint;
}

// A group's fills were all tints before fills could be layered, so one without a layering kind still tints.
bool isEnabledGroupTint(const Fill& fill) {
    return fill.isEnabled && (!fill.layeringKind || fill.layeringKind == Fill::LayeringKind::tint);
}

// Whether the layer lays a tint over the layers inside it.
bool setsTint(const Layer& layer) {
    if (!layer.kind || !layer.style || layer.style->fills.empty()) {
        return false;
    }
    const auto& fills = layer.style->fills;
    if (layer.kind->as<Layer::Kind::Symbol>()) {
        return std::any_of(fills.begin(), fills.end(), isEnabledTint);
    }
    if (layer.kind->as<Layer::Kind::Group>()) {
        return std::any_of(fills.begin(), fills.end(), isEnabledGroupTint);
    }
    return false;
}

} // namespace

ParentLayer::ParentLayer(std::span<const ParentLayer> above, std::shared_ptr<const Layer> layer,
                         std::shared_ptr<const Source> source)
    : layer(std::move(layer)), source(std::move(source)),
      tintingLayer(above.empty() ? nullptr : above.back().tintingLayer) {
    if (!tintingLayer && setsTint(*this->layer)) {
        tintingLayer = this->layer.get();
    }
}

} // namespace QuarvelKit
