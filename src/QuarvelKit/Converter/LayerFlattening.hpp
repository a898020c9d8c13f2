#pragma once

#include "QuarvelKit/Converter/ParentLayer.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <memory>
#include <span>
#include <vector>

namespace QuarvelKit {

// The layers and everything below them, each before its sublayers and sublayers in their stored order, whatever
// their kind or visibility; symbol masters, groups and artboards are entered where they stand, and no master is
// looked up. A layer that carries the identifier of one of its ancestors, among `parents` or on the way down, is
// left out with its subtree, so that no layer is listed below itself.
std::vector<std::shared_ptr<const Layer>> flattenedLayers(std::span<const std::shared_ptr<const Layer>> layers,
                                                          std::span<const ParentLayer> parents);

} // namespace QuarvelKit
