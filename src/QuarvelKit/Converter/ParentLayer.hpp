#pragma once

#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <memory>
#include <span>

namespace QuarvelKit {

// One enclosing layer of a layer being converted, with the document it was read from. The converter carries the
// chain of them outermost first, so that the last one is the immediate parent. Both are shared so that extending
// the chain at every level of the tree copies no layer.
struct ParentLayer {
    // The layer that encloses the layers below it, inside the chain `above`.
    ParentLayer(std::span<const ParentLayer> above, std::shared_ptr<const Layer> layer,
                std::shared_ptr<const Source> source);

    std::shared_ptr<const Layer> layer;
    std::shared_ptr<const Source> source;
    // The outermost layer of the chain down to this one that sets a tint, if any: a group with any enabled fill that
    // is a tint or has no layering at all, a master only with an enabled tint fill. Handed down the chain as it grows,
    // so that no enclosing layer is asked again for the layers further in.
    const Layer* tintingLayer;
};

} // namespace QuarvelKit
