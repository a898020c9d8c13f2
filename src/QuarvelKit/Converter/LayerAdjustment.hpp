#pragma once

#include "Platform/Geometry.hpp"
#include "QuarvelKit/Converter/LayerCopyStore.hpp"
#include "QuarvelKit/Converter/ParentLayer.hpp"
#include "QuarvelKit/Converter/SharedReferences.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <memory>
#include <span>
#include <string_view>

namespace QuarvelKit {

// The copy of a layer that the converter turns into a design layer in its place, carrying what the layers around it
// impose. `frame` is the layer's frame in the converted tree; `sublayerOf` holds the enclosing layers, outermost
// first, and is empty for the root of a screen or component. Shared text styles and swatches are always those of
// the main document, also for a layer read from a library. The copy:
// - takes the identifier that the Tindrel plugin generated for the layer, when it has one, and always `frame`;
// - for a text layer, refers to the shared text style by the identifier the document lists it under and has its
//   runs cleaned (see cleanedTextStyles);
// - for an artboard, and for a symbol master that is not frame-based, has its style rebuilt from its background
//   colour alone; an artboard, and a frame or graphic group at the root that was not detached from a symbol
//   instance, lose their export formats;
// - has its opacity multiplied by an immediate parent's opacity below 1, and the parent's shadows appended after
//   its own when the parent has the size of `frame`;
// - takes the tint of an enclosing group or master, and the swatch identities of its colours.
// Children stay shared with the layer: the copy costs one node, not its subtree. The copy is made in `copies`,
// where it is going to be shared, so that it is never moved.
std::shared_ptr<Layer> adjustedLayer(const Layer& layer, const platform::Rect& frame,
                                     std::span<const ParentLayer> sublayerOf, const SwatchReferences& swatches,
                                     const TextStyleReferences& textStyles,
                                     std::span<const std::string_view> excludedFontNames, LayerCopyStore& copies);

} // namespace QuarvelKit
