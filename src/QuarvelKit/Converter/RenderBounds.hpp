#pragma once

#include "Platform/Geometry.hpp"

#include <memory>
#include <optional>
#include <span>

namespace ModelKit {
class Layer;
}

namespace QuarvelKit {

// The smallest rectangle with whole-number edges that holds the absolute frames of the layers; the zero rectangle
// for no layers.
platform::Rect integralBounds(std::span<const std::shared_ptr<ModelKit::Layer>> layers);

// The area a group draws into when its content reaches beyond its frame: the union of the frame and the bounds of
// its perceivable descendants, whose bounds are measured from the group's own origin; none when the frame holds
// them. Both are compared in the frame's coordinates, so a group away from its parent's origin gets no render frame
// just for being there.
std::optional<platform::Rect> renderFrame(const platform::Rect& frame, const platform::Rect& descendantBounds);

} // namespace QuarvelKit
