#pragma once

#include "QuarvelKit/Converter/SharedReferences.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

namespace QuarvelKit {

// The colour under the identifier and name by which the document lists the swatch it refers to: the first of the
// document's swatches, its own before the local copies of library swatches (SwatchReferences of the document), that
// colours refer to by the colour's swatch identifier. A library copy lists the library's identifier of the swatch. A
// colour that refers to no swatch the document lists is left as it is.
Color colorWithSwatchIdentity(Color color, const SwatchReferences& swatches);

// Gives swatch identities to the colours of the layer's text runs, of its solid fills and of its solid borders.
// Gradient stops, shadows and the style's own text style keep theirs.
void applySwatchIdentities(Layer& layer, const SwatchReferences& swatches);

} // namespace QuarvelKit
