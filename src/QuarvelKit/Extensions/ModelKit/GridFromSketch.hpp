#pragma once

#include "ModelKit/Design/Grid.hpp"
#include "QuarvelKit/Models/Sketch/Layout.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// The rows and columns that the layout grid draws, shifted by the given horizontal offset; null when it draws
// neither. Whether the grid is switched on in Sketch is the caller's business.
std::shared_ptr<ModelKit::Grid> makeGrid(const Layout& layout, double horizontalOffset, QuarvelOptions options);

} // namespace QuarvelKit
