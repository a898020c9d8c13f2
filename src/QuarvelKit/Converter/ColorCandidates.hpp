#pragma once

#include "ModelKit/Design/Color.hpp"
#include "QuarvelKit/Converter/SharedReferences.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedStyle.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/SharedStyle.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <functional>
#include <memory>
#include <span>

namespace QuarvelKit {

// The colours a document offers: its swatches, and those of its shared layer styles that paint one plain colour.
// Each group hands its colours one by one, in the order of its input, to a sink that keeps what it needs (each colour
// once, DistinctColors), so that equal colours are never all held at once.
using ColorSink = std::function<void(std::shared_ptr<ModelKit::Color>)>;

// The colour of a style that paints nothing but one plain colour: normal blend mode, no enabled border, shadow,
// inner shadow or blur, and exactly one fill, enabled, above zero opacity, of a colour above zero alpha. The style's
// opacity scales the alpha. A fill colour that refers to one of the swatches (by the identifier the document's
// objects use for it) takes that swatch's identifier and name; otherwise it keeps its own reference and takes the
// style's name. Other styles give a null pointer.
std::shared_ptr<ModelKit::Color> candidateColor(const SharedStyle& style, const SwatchReferences& swatches,
                                                QuarvelOptions options);

// One colour per swatch, under the swatch's identifier and name.
void addColorsFromSwatches(std::span<const SharedSwatch> swatches, QuarvelOptions options, const ColorSink& add);

// One colour per copy of a library swatch, under the library's identifier of the swatch and the copy's name.
void addColorsFromForeignSwatches(std::span<const ForeignSharedSwatch> foreignSwatches, QuarvelOptions options,
                                  const ColorSink& add);

// The candidate colours of the styles that have one.
void addCandidateColorsFromStyles(std::span<const SharedStyle> styles, const SwatchReferences& swatches,
                                  QuarvelOptions options, const ColorSink& add);

// The candidate colours of the copies of library styles that have one.
void addCandidateColorsFromForeignStyles(std::span<const ForeignSharedStyle> foreignStyles,
                                         const SwatchReferences& swatches, QuarvelOptions options,
                                         const ColorSink& add);

} // namespace QuarvelKit
