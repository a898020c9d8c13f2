#include "QuarvelKit/Converter/ColorCandidates.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

bool isEnabled(const Shadow& shadow) {
    return shadow.isEnabled;
}

bool paintsOnlyItsFills(const Style& style) {
    return style.blendMode == BlendMode::normal &&
           std::ranges::none_of(style.borders, [](const Border& border) { return border.fill.isEnabled; }) &&
           std::ranges::none_of(style.shadows, isEnabled) && std::ranges::none_of(style.innerShadows, isEnabled) &&
           !(style.blur && style.blur->isEnabled);
}

// The colour of the style's only fill, when that fill shows a plain colour.
const Color* plainFillColor(const Style& style) {
    if (style.fills.size() != 1) {
        return nullptr;
    }
    const Fill& fill = style.fills.front();
    if (!fill.isEnabled || !(fill.opacity > 0) || !fill.kind) {
        return nullptr;
    }
    const Color* color = fill.kind->color();
    return color && color->alpha > 0 ? color : nullptr;
}

const SharedSwatch* referencedSwatch(const Color& color, std::span<const SharedSwatch> swatches) {
    if (!color.sourceIdentifier) {
        return nullptr;
    }
    auto found = std::ranges::find_if(swatches, [&](const SharedSwatch& swatch) {
        return swatch.matchingOverrideIdentifier &&
               isCanonicallyEqual(*swatch.matchingOverrideIdentifier, *color.sourceIdentifier);
    });
    return found == swatches.end() ? nullptr : &*found;
}

} // namespace

std::shared_ptr<ModelKit::Color> candidateColor(const SharedStyle& style, std::span<const SharedSwatch> swatches,
                                                QuarvelOptions options) {
    if (!paintsOnlyItsFills(style.style)) {
        return nullptr;
    }
    const Color* fillColor = plainFillColor(style.style);
    if (!fillColor) {
        return nullptr;
    }
    Color color = *fillColor;
    color.alpha *= style.style.opacity;
    if (auto swatch = referencedSwatch(color, swatches)) {
        return makeColor(swatch->identifier, swatch->name, color, options);
    }
    return makeColor(color.sourceIdentifier, style.name, color, options);
}

std::vector<std::shared_ptr<ModelKit::Color>> colorsFromSwatches(std::span<const SharedSwatch> swatches,
                                                                 QuarvelOptions options) {
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    colors.reserve(swatches.size());
    for (const auto& swatch : swatches) {
        colors.push_back(makeColor(swatch.identifier, swatch.name, swatch.color, options));
    }
    return colors;
}

std::vector<std::shared_ptr<ModelKit::Color>>
colorsFromForeignSwatches(std::span<const ForeignSharedSwatch> foreignSwatches, QuarvelOptions options) {
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    colors.reserve(foreignSwatches.size());
    for (const auto& foreignSwatch : foreignSwatches) {
        const auto& copy = foreignSwatch.sharedSwatch;
        colors.push_back(makeColor(copy.identifier, copy.name, copy.color, options));
    }
    return colors;
}

std::vector<std::shared_ptr<ModelKit::Color>> candidateColorsFromStyles(std::span<const SharedStyle> styles,
                                                                        std::span<const SharedSwatch> swatches,
                                                                        QuarvelOptions options) {
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    for (const auto& style : styles) {
        if (auto color = candidateColor(style, swatches, options)) {
            colors.push_back(std::move(color));
        }
    }
    return colors;
}

std::vector<std::shared_ptr<ModelKit::Color>>
candidateColorsFromForeignStyles(std::span<const ForeignSharedStyle> foreignStyles,
                                 std::span<const SharedSwatch> swatches, QuarvelOptions options) {
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    for (const auto& foreignStyle : foreignStyles) {
        if (auto color = candidateColor(foreignStyle.sharedStyle, swatches, options)) {
            colors.push_back(std::move(color));
        }
    }
    return colors;
}

} // namespace QuarvelKit
