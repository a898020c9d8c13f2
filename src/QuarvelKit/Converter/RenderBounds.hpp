#pragma once

#include "Platform/Geometry.hpp"

#include <optional>

namespace QuarvelKit {

// The smallest rectangle with whole-number edges that holds the bounds; the zero rectangle for none.
platform::Rect integralBounds(const std::optional<platform::Rect>& bounds);

// The area a group draws into when its content reaches beyond its frame: the union of the frame and the bounds of
// its perceivable descendants, whose bounds are measured from the group's own origin; none when the frame holds
// them. Both are compared in the frame's coordinates, so a group away from its parent's origin gets no render frame
// just for being there.
std::optional<platform::Rect> renderFrame(const platform::Rect& frame, const platform::Rect& descendantBounds);

} // namespace QuarvelKit
