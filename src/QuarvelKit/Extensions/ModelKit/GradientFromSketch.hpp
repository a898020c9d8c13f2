#pragma once

#include "ModelKit/Design/Gradient.hpp"
#include "QuarvelKit/Models/Sketch/Gradient.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// The same kind, end points and aspect ratio, each stop in order with its colour mapped without swatch or name
// arguments; no angle and no scale.
std::shared_ptr<ModelKit::Gradient> makeGradient(const Gradient& gradient, QuarvelOptions options);

} // namespace QuarvelKit
