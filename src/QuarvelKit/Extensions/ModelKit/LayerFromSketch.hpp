#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "QuarvelKit/FontProvider.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// One design-model node made from one Sketch layer, with what the layer itself says: name, kind, frame (as given:
// the caller has already placed it), geometry, paint, flex layout, text runs, identifiers and the export identifier
// left by plugins. A container comes out as a group without children; children, style names, constraints, the
// render frame and the bitmap flag are the layer tree's business. The Sketch layer stays attached to the node (see
// sketchLayer) and is never coded.
std::shared_ptr<ModelKit::Layer> makeLayer(std::shared_ptr<const Layer> layer, QuarvelOptions options,
                                           const FontProvider& fontProvider);

// The Sketch layer a node was made from by makeLayer; null for every other node, decoded ones included.
std::shared_ptr<const Layer> sketchLayer(const ModelKit::Layer& layer);

} // namespace QuarvelKit
