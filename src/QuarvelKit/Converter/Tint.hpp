#pragma once

#include "QuarvelKit/Converter/ParentLayer.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"
#include "QuarvelKit/Models/Sketch/Fill.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <optional>
#include <span>

namespace QuarvelKit {

// The tint that a group or symbol master lays over the layers inside it: the colour and opacity of its first fill.
struct Tint {
    Color color;
    double opacity = 1;

    // The tint of the outermost enclosing group or symbol master that sets one, as the chain hands it down
    // (`ParentLayer::tintingLayer`). Nothing when none does, or when the first fill of the one that does is not a
    // solid colour; layers further in are then not tried.
    static std::optional<Tint> enclosing(std::span<const ParentLayer> sublayerOf);
};

// The fill under a tint: its opacity multiplied by the tint's, and its solid colour or every stop of its gradient
// replaced by the tint colour, whose alpha is multiplied by the alpha it replaces. Image and noise fills keep their
// paint.
Fill adjustedFill(const Fill& fill, const Color& tintedParentColor, double noFillOpacity);

// Applies the enclosing tint to the layer's fills, its borders and, for a text layer, the colours of its text runs.
// A layer without a style is left as it is, its text included.
void applyEnclosingTint(Layer& layer, std::span<const ParentLayer> sublayerOf);

} // namespace QuarvelKit
