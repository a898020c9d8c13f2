#pragma once

#include "Platform/Geometry.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace QuarvelKit {

// For each queried frame, whether one of the frames overlaps it as `overlaps` decides. One sweep from left to right
// across both lists, so that the cost grows with the frames and the queried frames together, never with their
// product: (frames + queried) × log.
std::vector<bool> overlapsAny(std::span<const platform::Rect> frames, std::span<const platform::Rect> queried);

// A frame that stands at a position of a list, and a queried frame that looks at a range of those positions.
struct PlacedFrame {
    std::size_t position;
    platform::Rect frame;
};
struct RangeQuery {
    // From `begin` up to, without, `end`.
    std::size_t begin;
    std::size_t end;
    platform::Rect frame;
};

// For each query, whether a frame placed within its range overlaps its frame. The ranges are split as a segment
// tree splits them, each part answered by one sweep: (frames + queries) × log² however the ranges nest.
std::vector<bool> overlapsAnyWithin(std::vector<PlacedFrame> frames, std::span<const RangeQuery> queries);

} // namespace QuarvelKit
