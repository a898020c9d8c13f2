#pragma once

#include "Platform/Geometry.hpp"
#include "QuarvelKit/Models/VersionCollectionWithFrame.hpp"

#include <span>
#include <vector>

namespace QuarvelKit {

// The distances between two frames along each axis; both are 0 for frames that intersect, and 0 along an axis on
// which their extents overlap.
struct FrameGaps {
    double horizontal = 0;
    double vertical = 0;
};

FrameGaps gap(const platform::Rect& first, const platform::Rect& second);

// Reading order of frames by rows: frames whose tops lie within 5 points of each other share a row and read left
// to right; otherwise the higher one goes first. Not transitive: rows chain through the band.
bool isOrderedByRow(const platform::Rect& first, const platform::Rect& second);
// The same by columns, with the lefts within 5 points.
bool isOrderedByColumn(const platform::Rect& first, const platform::Rect& second);

// The distance up to which frames count as neighbours, derived from the spacing of the layout: the largest gap
// between horizontal neighbours, else between vertical neighbours, each with a margin of 5 points or 4 % of the
// frame's shorter side; 120 when no frames are neighbours.
double groupThreshold(std::span<const VersionCollectionWithFrame> elements);

// The screens and components in reading order by their frames. Frames close to each other form groups; a group
// whose rows lie within the threshold of each other reads down its columns, and groups read left to right when
// they are vertically close and top to bottom otherwise. Elements are told apart by their position in the input,
// so every element comes out exactly once, also when collections share an identifier.
std::vector<VersionCollectionWithFrame>
sortVersionCollectionsByPosition(std::vector<VersionCollectionWithFrame> elements);

} // namespace QuarvelKit
