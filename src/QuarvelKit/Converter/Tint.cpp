/*
 * Recolours a layer in place with the tint of its enclosing chain. The tint is looked up once and
 * then laid over text runs, fills and borders alike. Colours are replaced, while alphas and
 * opacities are multiplied, so applying it twice to one layer would fade it twice.
 */
#include "QuarvelKit/Converter/Tint.hpp"

namespace QuarvelKit {

namespace {

Color tinted(const Color& tintColor, double alpha) {
    auto color = tintColor;
    // A tint alpha of 0.5 over a colour alpha of 0.8 gives 0.4.
    color.alpha = tintColor.alpha * alpha;
    return color;
}

Gradient tinted(Gradient gradient, const Color& tintColor) {
    for (auto& stop : gradient.stops) {
        stop.color = tinted(tintColor, stop.color.alpha);
    }
    return gradient;
}

void tintRuns(std::vector<TextStyle>& textStyles, const Color& tintColor) {
    for (auto& textStyle : textStyles) {
        // A run without a colour counts as opaque and gets one. Only the tint's colour reaches
        // runs, not its opacity.
        textStyle.color = tinted(tintColor, textStyle.color ? textStyle.color->alpha : 1.0);
    }
}

} // namespace

std::optional<Tint> Tint::enclosing(std::span<const ParentLayer> sublayerOf) {
    const auto* tinting = sublayerOf.empty() ? nullptr : sublayerOf.back().tintingLayer;
    if (!tinting) {
        return std::nullopt;
    }
    // Relies on a tinting layer having a style with at least one fill; neither is checked here.
    const auto& tintFill = tinting->style->fills.front();
    auto color = tintFill.kind ? tintFill.kind->color() : nullptr;
    if (!color) {
        return std::nullopt;
    }
    return Tint{*color, tintFill.opacity};
}

Fill adjustedFill(const Fill& fill, const Color& tintedParentColor, double noFillOpacity) {
    auto adjusted = fill;
    // The opacity is scaled before the kind is looked at, so image fills and fills without a kind
    // fade too.
    adjusted.opacity = fill.opacity * noFillOpacity;
    if (!fill.kind) {
        return adjusted;
    }
    if (auto color = fill.kind->color()) {
        adjusted.kind = Fill::Kind{tinted(tintedParentColor, color->alpha)};
    } else if (auto gradient = fill.kind->gradient()) {
        adjusted.kind = Fill::Kind{tinted(*gradient, tintedParentColor)};
    }
    return adjusted;
}

void applyEnclosingTint(Layer& layer, std::span<const ParentLayer> sublayerOf) {
    auto tint = Tint::enclosing(sublayerOf);
    if (!tint || !layer.style) {
        return;
    }
    if (auto text = layer.kind ? std::get_if<Layer::Kind::Text>(&layer.kind->value) : nullptr) {
        tintRuns(text->textStyles, tint->color);
    }
    for (auto& fill : layer.style->fills) {
        fill = adjustedFill(fill, tint->color, tint->opacity);
    }
    for (auto& border : layer.style->borders) {
        border.fill = adjustedFill(border.fill, tint->color, tint->opacity);
    }
}

} // namespace QuarvelKit
