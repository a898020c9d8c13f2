#pragma once

#include "ModelKit/Design/Color.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedStyle.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/SharedStyle.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>
#include <span>
#include <vector>

namespace QuarvelKit {

// The colours a document offers: its swatches, and those of its shared layer styles that paint one plain colour.
// Every list keeps the order of its input; equal colours stay, for the caller removes duplicates once over all
// groups.

// The colour of a style that paints nothing but one plain colour: normal blend mode, no enabled border, shadow,
// inner shadow or blur, and exactly one fill, enabled, above zero opacity, of a colour above zero alpha. The style's
// opacity scales the alpha. A fill colour that refers to one of the swatches (by the identifier the document's
// objects use for it) takes that swatch's identifier and name; otherwise it keeps its own reference and takes the
// style's name. Other styles give a null pointer.
std::shared_ptr<ModelKit::Color> candidateColor(const SharedStyle& style, std::span<const SharedSwatch> swatches,
                                                QuarvelOptions options);

// One colour per swatch, under the swatch's identifier and name.
std::vector<std::shared_ptr<ModelKit::Color>> colorsFromSwatches(std::span<const SharedSwatch> swatches,
                                                                 QuarvelOptions options);

// One colour per copy of a library swatch, under the library's identifier of the swatch and the copy's name.
std::vector<std::shared_ptr<ModelKit::Color>>
colorsFromForeignSwatches(std::span<const ForeignSharedSwatch> foreignSwatches, QuarvelOptions options);

// The candidate colours of the styles that have one.
std::vector<std::shared_ptr<ModelKit::Color>> candidateColorsFromStyles(std::span<const SharedStyle> styles,
                                                                        std::span<const SharedSwatch> swatches,
                                                                        QuarvelOptions options);

// The candidate colours of the copies of library styles that have one.
std::vector<std::shared_ptr<ModelKit::Color>>
candidateColorsFromForeignStyles(std::span<const ForeignSharedStyle> foreignStyles,
                                 std::span<const SharedSwatch> swatches, QuarvelOptions options);

} // namespace QuarvelKit
