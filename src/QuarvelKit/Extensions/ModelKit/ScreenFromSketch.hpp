#pragma once

#include "ModelKit/Design/Screen.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// A screen with its one version and snapshot, made from an artboard, a symbol master or a frame or graphic group,
// named by the layer's whole name. Any other layer breaks the caller's contract and ends the process.
std::shared_ptr<ModelKit::Screen> makeScreen(const Layer& layer, QuarvelOptions options);

} // namespace QuarvelKit
