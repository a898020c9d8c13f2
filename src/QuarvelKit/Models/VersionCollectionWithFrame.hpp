#pragma once

#include "ModelKit/Design/VersionCollection.hpp"
#include "Platform/Geometry.hpp"

#include <memory>

namespace QuarvelKit {

// A screen or component with the frame of the Sketch layer it was made from, as the position sort places it.
struct VersionCollectionWithFrame {
    std::shared_ptr<ModelKit::VersionCollection> versionCollection;
    platform::Rect frame;
    // Set on an element that the placement grid put to the right of a neighbour rather than below one.
    bool hasUpperGap = false;
};

} // namespace QuarvelKit
