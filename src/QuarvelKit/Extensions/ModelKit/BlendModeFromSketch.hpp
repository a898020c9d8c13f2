#pragma once

#include "ModelKit/Design/BlendMode.hpp"
#include "QuarvelKit/Models/Sketch/BlendMode.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

namespace QuarvelKit {

// The design model's blend mode at the same position as the Sketch one; the design model's eleven further modes
// are never produced.
ModelKit::BlendMode makeBlendMode(BlendMode blendMode, QuarvelOptions options);

} // namespace QuarvelKit
