#pragma once

#include "ModelKit/Design/Fill.hpp"
#include "QuarvelKit/Models/Sketch/Fill.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// The paint of a layer's fill or of a border. Null for a fill that paints nothing the design model can show: one
// that is disabled, a tint, or without a colour or gradient (image patterns and noise are not carried over).
std::shared_ptr<ModelKit::Fill> makeFill(const Fill& fill, QuarvelOptions options);

} // namespace QuarvelKit
