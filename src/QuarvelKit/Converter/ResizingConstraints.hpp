#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/LayerConstraints.hpp"
#include "QuarvelKit/Converter/ParentLayer.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Sketch/ResizeConstraint.hpp"

#include <memory>
#include <optional>
#include <span>

namespace QuarvelKit {

// The design layer's constraints from the Sketch layer's resizing rules. Sizing modes and pins on both axes win
// over the resizing mask; a layer with only some of the four falls back to its mask, and without a mask it has no
// constraints (a null pointer).
std::shared_ptr<ModelKit::LayerConstraints>
constraints(const Layer& layer, std::optional<ModelKit::Identifier> relatedLayerSourceIdentifier);

// The constraints that Sketch's resizing mask describes. In the mask a set edge bit frees that edge and a set size
// bit lets that size stretch; higher bits mean nothing here.
std::shared_ptr<ModelKit::LayerConstraints>
constraints(ResizeConstraint resizeConstraint, std::optional<ModelKit::Identifier> relatedLayerSourceIdentifier);

// The layer that constraints refer to: the immediate parent, none directly below a screen's or component's layer.
std::optional<ModelKit::Identifier> relatedLayerSourceIdentifier(std::span<const ParentLayer> parents);

} // namespace QuarvelKit
