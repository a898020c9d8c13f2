/*
 * Converts a blend mode by its position, without a table.
 */
#include "QuarvelKit/Extensions/ModelKit/BlendModeFromSketch.hpp"

#include "QuarvelKit/Extensions/Foundation/CasePosition.hpp"

namespace QuarvelKit {

// Pins one pair whose names are spelled differently.
static_assert(static_cast<int>(BlendMode::destionationAtop) == static_cast<int>(ModelKit::BlendMode::destinationAtop));

ModelKit::BlendMode makeBlendMode(BlendMode blendMode, QuarvelOptions) {
    return caseAtSamePosition<ModelKit::BlendMode>(blendMode);
}

} // namespace QuarvelKit
