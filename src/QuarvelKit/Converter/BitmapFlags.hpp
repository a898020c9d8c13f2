#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Snapshot.hpp"

#include <memory>
#include <vector>

namespace QuarvelKit {

// Marks what of a converted tree exports bitmap content, so that the export step knows which images to render as
// bitmaps: the snapshot when any layer of the tree shows a bitmap, and each exportable slice when a bitmap lies
// under it within its scope. A slice that exports its group only looks inside its parent group; any other slice
// inside the nearest symbol master above it, or in the whole tree when there is none. `flattenedLayers` is the
// tree's flattened list with the absolute frames stored. The slices are answered together: memory grows with the tree,
// and time nearly so (see BitmapFlags.cpp for bitmaps that share identifiers across scopes), never with the layers
// times the scopes nested above them, nor with the slices times the bitmaps.
void setBitmapFlags(ModelKit::Snapshot& snapshot, const std::vector<std::shared_ptr<ModelKit::Layer>>& flattenedLayers);

} // namespace QuarvelKit
