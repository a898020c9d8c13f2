#pragma once

#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <memory>

namespace QuarvelKit {

// One enclosing layer of a layer being converted, with the document it was read from. The converter carries the
// chain of them outermost first, so that the last one is the immediate parent. Both are shared so that extending
// the chain at every level of the tree copies no layer.
struct ParentLayer {
    std::shared_ptr<const Layer> layer;
    std::shared_ptr<const Source> source;
};

} // namespace QuarvelKit
