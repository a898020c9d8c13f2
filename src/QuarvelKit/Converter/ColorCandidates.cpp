/*
 * Turns shared swatches and shared styles into ModelKit colours and hands them to the caller's
 * sink in input order. Every swatch is passed on, while a style yields a colour only when
 * candidateColor finds that it paints nothing but one visible plain colour. The foreign variants
 * unwrap the swatch or style they carry and treat it the same way. Nothing is kept between calls,
 * and duplicates are not filtered out here.
 */
#include "QuarvelKit/Converter/ColorCandidates.hpp"

#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

bool isEnabled(const Shadow& shadow) {
    return shadow.isEnabled;
}

// Borders, shadows and blur count only when enabled, so a style with a disabled border still
// passes. The fills themselves are left to plainFillColor.
bool paintsOnlyItsFills(const Style& style) {
    return style.blendMode == BlendMode::normal &&
           std::ranges::none_of(style.borders, [](const Border& border) { return border.fill.isEnabled; }) &&
           std::ranges::none_of(style.shadows, isEnabled) && std::ranges::none_of(style.innerShadows, isEnabled) &&
           !(style.blur && style.blur->isEnabled);
}

// The colour of the style's only fill, when that fill shows a plain colour.
const Color* plainFillColor(const Style& style) {
    // Disabled fills count as well: one visible fill beside a disabled one makes two, and the
    // style gives no colour.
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

} // namespace

std::shared_ptr<ModelKit::Color> candidateColor(const SharedStyle& style, const SwatchReferences& swatches,
                                                QuarvelOptions options) {
    if (!paintsOnlyItsFills(style.style)) {
        return nullptr;
    }
    const Color* fillColor = plainFillColor(style.style);
    if (!fillColor) {
        return nullptr;
    }
    // Scaling a copy leaves the shared style as it is: alpha 0.8 under a style opacity of 0.5
    // becomes 0.4.
    Color color = *fillColor;
    color.alpha *= style.style.opacity;
    // A fill that refers to a known swatch takes that swatch's identifier and name, but keeps the
    // style's own colour value. Otherwise the style's name is used.
    if (auto swatch = color.sourceIdentifier ? swatches.find(*color.sourceIdentifier) : nullptr) {
        return makeColor(swatch->identifier, swatch->name, color, options);
    }
    return makeColor(color.sourceIdentifier, style.name, color, options);
}

void addColorsFromSwatches(std::span<const SharedSwatch> swatches, QuarvelOptions options, const ColorSink& add) {
    for (const auto& swatch : swatches) {
        add(makeColor(swatch.identifier, swatch.name, swatch.color, options));
    }
}

void addColorsFromForeignSwatches(std::span<const ForeignSharedSwatch> foreignSwatches, QuarvelOptions options,
                                  const ColorSink& add) {
    for (const auto& foreignSwatch : foreignSwatches) {
        const auto& copy = foreignSwatch.sharedSwatch;
        add(makeColor(copy.identifier, copy.name, copy.color, options));
    }
}

void addCandidateColorsFromStyles(std::span<const SharedStyle> styles, const SwatchReferences& swatches,
                                  QuarvelOptions options, const ColorSink& add) {
    for (const auto& style : styles) {
        if (auto color = candidateColor(style, swatches, options)) {
            add(std::move(color));
        }
    }
}

void addCandidateColorsFromForeignStyles(std::span<const ForeignSharedStyle> foreignStyles,
                                         const SwatchReferences& swatches, QuarvelOptions options,
                                         const ColorSink& add) {
    for (const auto& foreignStyle : foreignStyles) {
        if (auto color = candidateColor(foreignStyle.sharedStyle, swatches, options)) {
            add(std::move(color));
        }
    }
}

} // namespace QuarvelKit
