#include "QuarvelKit/Converter/RenderBounds.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

// Where the frame and the descendants' bounds lie on one axis, measured from the frame's origin. Both edges of the
// union are edges of one of the two, never a difference of absolute places: so an edge the frame owns, or the
// origin plus a whole-number bound, gives the length exactly.
struct AxisExtent {
    double frameStart;
    double frameEnd;
    double boundsStart;
    double boundsEnd;

    AxisExtent(double frameLength, double boundsOrigin, double boundsLength)
        : frameStart(std::min(0.0, frameLength)), frameEnd(std::max(0.0, frameLength)),
          boundsStart(std::min(boundsOrigin, boundsOrigin + boundsLength)),
          boundsEnd(std::max(boundsOrigin, boundsOrigin + boundsLength)) {}

    bool holdsBounds() const { return frameStart <= boundsStart && boundsEnd <= frameEnd; }
    double unionStart() const { return std::min(frameStart, boundsStart); }
    double unionLength() const { return std::max(frameEnd, boundsEnd) - unionStart(); }
};

} // namespace

platform::Rect integralBounds(const std::optional<platform::Rect>& bounds) {
    return bounds ? bounds->integral() : platform::Rect::make(0, 0, 0, 0);
}

std::optional<platform::Rect> renderFrame(const platform::Rect& frame, const platform::Rect& descendantBounds) {
    AxisExtent horizontal(frame.size.width, descendantBounds.origin.x, descendantBounds.size.width);
    AxisExtent vertical(frame.size.height, descendantBounds.origin.y, descendantBounds.size.height);
    if (horizontal.holdsBounds() && vertical.holdsBounds()) {
        return std::nullopt;
    }
    return platform::Rect::make(frame.origin.x + horizontal.unionStart(), frame.origin.y + vertical.unionStart(),
                                horizontal.unionLength(), vertical.unionLength());
}

} // namespace QuarvelKit
