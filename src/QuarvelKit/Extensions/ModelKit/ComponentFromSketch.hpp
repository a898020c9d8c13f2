#pragma once

#include "ModelKit/Design/Component.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// A component with its one version and snapshot, made from a symbol master and named by the last component of the
// master's name unless keepGroupedSymbolNames is set. Any other layer breaks the caller's contract and ends the
// process.
std::shared_ptr<ModelKit::Component> makeComponent(const Layer& layer, QuarvelOptions options);

} // namespace QuarvelKit
