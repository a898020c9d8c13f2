/*
 * Replaces the identifier and name of colours that refer to a listed swatch. The layer function
 * walks text runs, fills and borders, and passes each solid colour through the single-colour
 * function, which returns a changed copy to store back. Everything else in the colour stays as it
 * was.
 */
#include "QuarvelKit/Converter/SwatchIdentities.hpp"

namespace QuarvelKit {

namespace {

void applySwatchIdentity(Fill& fill, const SwatchReferences& swatches) {
    auto color = fill.kind ? std::get_if<Color>(&fill.kind->value) : nullptr;
    if (color) {
        *color = colorWithSwatchIdentity(std::move(*color), swatches);
    }
}

} // namespace

Color colorWithSwatchIdentity(Color color, const SwatchReferences& swatches) {
    if (!color.sourceIdentifier) {
        return color;
    }
    auto match = swatches.find(*color.sourceIdentifier);
    if (!match) {
        return color;
    }
    color.sourceIdentifier = match->identifier;
    color.name = match->name;
    return color;
}

void applySwatchIdentities(Layer& layer, const SwatchReferences& swatches) {
    if (auto text = layer.kind ? std::get_if<Layer::Kind::Text>(&layer.kind->value) : nullptr) {
        for (auto& textStyle : text->textStyles) {
            if (textStyle.color) {
                textStyle.color = colorWithSwatchIdentity(std::move(*textStyle.color), swatches);
            }
        }
    }
    // The text runs come before this return, so a text layer without a style still gets its run
    // colours updated.
    if (!layer.style) {
        return;
    }
    for (auto& fill : layer.style->fills) {
        applySwatchIdentity(fill, swatches);
    }
    for (auto& border : layer.style->borders) {
        applySwatchIdentity(border.fill, swatches);
    }
}

} // namespace QuarvelKit
