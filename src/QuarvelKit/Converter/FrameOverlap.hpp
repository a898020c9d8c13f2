#pragma once

#include "Platform/Geometry.hpp"

namespace QuarvelKit {

// Whether two frames share more than an edge. Frames that only touch along an edge or at a corner do not overlap, so
// that artboards laid out edge to edge stay apart; a line of zero width crossing a frame overlaps it. The page layers
// added to an artboard and the bitmaps found under a slice are both decided by it.
inline bool overlaps(const platform::Rect& first, const platform::Rect& second) {
    if (first.isNull() || second.isNull()) {
        return false;
    }
    return first.minX() < second.maxX() && second.minX() < first.maxX() && first.minY() < second.maxY() &&
           second.minY() < first.maxY();
}

} // namespace QuarvelKit
