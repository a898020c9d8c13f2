#include "QuarvelKit/Converter/SwatchIdentities.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <string_view>

namespace QuarvelKit {

namespace {

// Searched in place rather than through a list of all swatches, which would copy every swatch for every layer.
const SharedSwatch* swatch(std::string_view matchingOverrideIdentifier, const Document& document) {
    auto matches = [&](const SharedSwatch& swatch) {
        return swatch.matchingOverrideIdentifier &&
               isCanonicallyEqual(*swatch.matchingOverrideIdentifier, matchingOverrideIdentifier);
    };
    for (const auto& swatch : document.swatches) {
        if (matches(swatch)) {
            return &swatch;
        }
    }
    for (const auto& foreignSwatch : document.foreignSwatches) {
        if (matches(foreignSwatch.sharedSwatch)) {
            return &foreignSwatch.sharedSwatch;
        }
    }
    return nullptr;
}

void applySwatchIdentity(Fill& fill, const Document& document) {
    auto color = fill.kind ? std::get_if<Color>(&fill.kind->value) : nullptr;
    if (color) {
        *color = colorWithSwatchIdentity(std::move(*color), document);
    }
}

} // namespace

Color colorWithSwatchIdentity(Color color, const Document& document) {
    if (!color.sourceIdentifier) {
        return color;
    }
    auto match = swatch(*color.sourceIdentifier, document);
    if (!match) {
        return color;
    }
    color.sourceIdentifier = match->identifier;
    color.name = match->name;
    return color;
}

void applySwatchIdentities(Layer& layer, const Document& document) {
    if (auto text = layer.kind ? std::get_if<Layer::Kind::Text>(&layer.kind->value) : nullptr) {
        for (auto& textStyle : text->textStyles) {
            if (textStyle.color) {
                textStyle.color = colorWithSwatchIdentity(std::move(*textStyle.color), document);
            }
        }
    }
    if (!layer.style) {
        return;
    }
    for (auto& fill : layer.style->fills) {
        applySwatchIdentity(fill, document);
    }
    for (auto& border : layer.style->borders) {
        applySwatchIdentity(border.fill, document);
    }
}

} // namespace QuarvelKit
