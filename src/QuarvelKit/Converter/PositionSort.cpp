#include "QuarvelKit/Converter/PositionSort.hpp"

#include "QuarvelKit/Converter/StableSort.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

namespace QuarvelKit {

namespace {

using platform::Rect;
using Indices = std::vector<std::size_t>;

// Frames whose tops, or lefts, differ by at most this many points share a row, or a column; neighbours in the
// placement grid may be out of line by as much.
constexpr double alignmentTolerance = 5;
constexpr double defaultThreshold = 120;
constexpr double thresholdMargin = 5;
constexpr double thresholdMarginRatio = 0.04;

double rightEdge(const Rect& frame) {
    return std::max(frame.origin.x, frame.origin.x + frame.size.width);
}

double bottomEdge(const Rect& frame) {
    return std::max(frame.origin.y, frame.origin.y + frame.size.height);
}

double axisGap(double firstStart, double firstEnd, double secondStart, double secondEnd) {
    if (firstStart == secondStart) {
        return 0;
    }
    double distance = firstStart < secondStart ? secondStart - firstEnd : firstStart - secondEnd;
    return std::max(0.0, distance);
}

// The gaps along each axis as if the frames did not intersect.
FrameGaps axisGaps(const Rect& first, const Rect& second) {
    return {axisGap(first.origin.x, rightEdge(first), second.origin.x, rightEdge(second)),
            axisGap(first.origin.y, bottomEdge(first), second.origin.y, bottomEdge(second))};
}

// A frame that starts at its origin and extends from there, to the right and down.
bool extendsFromOrigin(const Rect& frame) {
    return !std::isnan(frame.origin.x) && !std::isnan(frame.origin.y) && frame.size.width >= 0 &&
           frame.size.height >= 0;
}

double shorterSide(const Rect& frame) {
    return frame.width() <= frame.height() ? frame.width() : frame.height();
}

double thresholdCandidate(double neighbourGap, double side) {
    double margin = side * thresholdMarginRatio;
    return neighbourGap + (margin <= thresholdMargin ? thresholdMargin : margin);
}

// The largest threshold candidate among the neighbours that follow each other in the given order along one axis:
// those that advance along the axis with a gap shorter than the first frame's shorter side.
template <class Comparator, class Start, class AxisGap>
std::optional<double> largestCandidate(std::vector<Rect> frames, Comparator isOrderedBefore, Start start,
                                       AxisGap axisGapOf) {
    stableSort(frames, isOrderedBefore);
    std::optional<double> largest;
    for (std::size_t index = 0; index + 1 < frames.size(); ++index) {
        const Rect& frame = frames[index];
        const Rect& next = frames[index + 1];
        double side = shorterSide(frame);
        double neighbourGap = axisGapOf(gap(next, frame));
        if (start(frame) < start(next) && neighbourGap < side) {
            largest = std::max(largest.value_or(0), thresholdCandidate(neighbourGap, side));
        }
    }
    return largest;
}

double thresholdOfFrames(const std::vector<Rect>& frames) {
    auto horizontal = largestCandidate(
        frames, isOrderedByRow, [](const Rect& frame) { return frame.origin.x; },
        [](const FrameGaps& gaps) { return gaps.horizontal; });
    if (horizontal) {
        return *horizontal;
    }
    auto vertical = largestCandidate(
        frames, isOrderedByColumn, [](const Rect& frame) { return frame.origin.y; },
        [](const FrameGaps& gaps) { return gaps.vertical; });
    return vertical.value_or(defaultThreshold);
}

// The placement grid of a group: at most as many rows and columns as the group has elements, of which only the
// occupied cells are stored.
class PlacementGrid {
public:
    using Row = std::map<std::size_t, std::size_t>;

    std::size_t rowCount() const { return rows_.size(); }
    Row& row(std::size_t row) {
        if (row >= rows_.size()) {
            rows_.resize(row + 1);
        }
        return rows_[row];
    }

    std::optional<std::size_t> element(std::size_t row, std::size_t column) const {
        if (row >= rows_.size()) {
            return std::nullopt;
        }
        auto cell = rows_[row].find(column);
        return cell == rows_[row].end() ? std::nullopt : std::optional(cell->second);
    }

private:
    std::vector<Row> rows_;
};

// Whether the candidate may go below the upper element in a placement grid: lower, close enough and in line.
bool isBelowNeighbor(const Rect& candidate, const Rect& upper, double threshold) {
    auto gaps = gap(candidate, upper);
    return upper.origin.y < candidate.origin.y && gaps.vertical < threshold && gaps.horizontal <= alignmentTolerance;
}

// Whether the candidate may go right of the left element in a placement grid.
bool isRightNeighbor(const Rect& candidate, const Rect& left, double threshold) {
    auto gaps = gap(candidate, left);
    return left.origin.x < candidate.origin.x && gaps.horizontal < threshold && gaps.vertical <= alignmentTolerance;
}

bool isWithinThreshold(const Rect& frame, const Rect& mergeRect, double threshold) {
    auto gaps = gap(frame, mergeRect);
    return !(gaps.horizontal > threshold || gaps.vertical > threshold);
}

// The rectangle a proximity group covers starts as its first element's frame and keeps that origin; its width and
// height, taken as absolute values as every frame's are, only grow with each element that joins. One that starts as a
// frame of negative size reaches back from its origin until an element joins, and forward from it after.
Rect grown(const Rect& mergeRect, const Rect& frame) {
    return {mergeRect.origin,
            {std::max(mergeRect.width(), frame.origin.x - mergeRect.origin.x + frame.width()),
             std::max(mergeRect.height(), frame.origin.y - mergeRect.origin.y + frame.height())}};
}

void grow(Rect& mergeRect, const Rect& frame) {
    mergeRect = grown(mergeRect, frame);
}

// Whether the frame, joining, changes the rectangle: it does whenever the rectangle has a negative size.
bool grows(const Rect& mergeRect, const Rect& frame) {
    return grown(mergeRect, frame).size != mergeRect.size;
}

// Frames with finite values, whose extents bound their gaps to any other frame.
bool isIndexable(const Rect& frame) {
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && std::isfinite(frame.size.width) &&
           std::isfinite(frame.size.height);
}

// Whether no frame goes before an earlier one by rows. Then sorting any part of the order by rows leaves it as it is
// (the sort compares neighbours first and finds one ascending run), and a group of elements, taken in this order,
// is in reading order already. A later frame goes before an earlier one when the earlier top lies more than the
// band below the later top, or within the band further right.
bool hasNoRowInversions(const std::vector<Rect>& frames) {
    std::vector<double> tops;
    tops.reserve(frames.size());
    for (const auto& frame : frames) {
        tops.push_back(frame.origin.y);
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    std::size_t leaves = std::bit_ceil(std::max<std::size_t>(tops.size(), 1));
    // The largest left edge seen so far among the frames of each top, and of each range of tops.
    std::vector<double> largestX(2 * leaves, -std::numeric_limits<double>::infinity());
    auto rank = [&](double top) {
        return static_cast<std::size_t>(std::lower_bound(tops.begin(), tops.end(), top) - tops.begin());
    };
    auto rangeMaximum = [&](std::size_t from, std::size_t to) {
        double largest = -std::numeric_limits<double>::infinity();
        for (from += leaves, to += leaves; from < to; from /= 2, to /= 2) {
            if (from % 2 == 1) {
                largest = std::max(largest, largestX[from++]);
            }
            if (to % 2 == 1) {
                largest = std::max(largest, largestX[--to]);
            }
        }
        return largest;
    };
    double highestTop = -std::numeric_limits<double>::infinity();
    for (const auto& frame : frames) {
        double top = frame.origin.y;
        double bandStart = top - alignmentTolerance;
        double bandEnd = top + alignmentTolerance;
        auto bandEndRank = static_cast<std::size_t>(std::upper_bound(tops.begin(), tops.end(), bandEnd) - tops.begin());
        if (highestTop > bandEnd || rangeMaximum(rank(bandStart), bandEndRank) > frame.origin.x) {
            return false;
        }
        highestTop = std::max(highestTop, top);
        for (std::size_t node = leaves + rank(top); node >= 1; node /= 2) {
            largestX[node] = std::max(largestX[node], frame.origin.x);
        }
    }
    return true;
}

// The extents of a set of indexable frames: enough to tell that none of them can meet a condition. The least left
// and top edges are those of the frames' standardised rectangles, at their origins unless a frame of negative size
// reaches back from its origin.
struct Extents {
    double minLeft = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double minTop = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    double maxRight = -std::numeric_limits<double>::infinity();
    double maxBottom = -std::numeric_limits<double>::infinity();
    double maxWidth = -std::numeric_limits<double>::infinity();
    double maxHeight = -std::numeric_limits<double>::infinity();

    bool isEmpty() const { return minLeft > maxX; }

    static Extents of(const Rect& frame) {
        return {frame.minX(),     frame.origin.x,    frame.minY(),  frame.origin.y,
                rightEdge(frame), bottomEdge(frame), frame.width(), frame.height()};
    }

    static Extents merged(const Extents& first, const Extents& second) {
        return {std::min(first.minLeft, second.minLeft),   std::max(first.maxX, second.maxX),
                std::min(first.minTop, second.minTop),     std::max(first.maxY, second.maxY),
                std::max(first.maxRight, second.maxRight), std::max(first.maxBottom, second.maxBottom),
                std::max(first.maxWidth, second.maxWidth), std::max(first.maxHeight, second.maxHeight)};
    }
};

// The bounds below tell from a node's extents whether any frame under it may meet a condition. They are asked at
// every node that a search of the index visits, and are declared inline for that.

// Whether some frame whose start lies in [minStart, maxStart] and whose end lies at most at maxEnd may have an axis
// gap to [start, end] within the limit (below it when strict). The same differences as the gap itself, each taken
// at the bound that makes it smallest, so that no frame within the limit is ruled out.
inline bool mayLieWithin(double minStart, double maxStart, double maxEnd, double start, double end, double limit,
                         bool isStrict) {
    auto exceeds = [&](double distance) { return isStrict ? distance >= limit : distance > limit; };
    return (minStart <= start && start <= maxStart) || (minStart < start && !exceeds(start - maxEnd)) ||
           (maxStart > start && !exceeds(minStart - end));
}

// A frame as the bounds below compare it with extents: its origin and the edges of its standardised rectangle.
struct Edges {
    double x;
    double y;
    double left;
    double top;
    double right;
    double bottom;

    static Edges of(const Rect& frame) {
        return {frame.origin.x, frame.origin.y, frame.minX(), frame.minY(), frame.maxX(), frame.maxY()};
    }
};

// The bounds below hold for frames of negative size too, which reach back from their origins: the other frame is
// taken as its standardised rectangle, to which no frame's axis gap is larger than to the frame itself, and the
// frames' starts may lie as far back as their left or top edges; frames that intersect the other frame overlap its
// rectangle along both axes, so the bounds hold for the gaps of 0 they have.
inline bool mayBeWithinThreshold(const Extents& extents, const Edges& mergeRect, double threshold) {
    return mayLieWithin(extents.minLeft, extents.maxX, extents.maxRight, mergeRect.left, mergeRect.right, threshold,
                        false) &&
           mayLieWithin(extents.minTop, extents.maxY, extents.maxBottom, mergeRect.top, mergeRect.bottom, threshold,
                        false);
}

// Whether a frame within the extents may change the rectangle: any frame changes one of negative size.
inline bool mayGrow(const Extents& extents, const Rect& mergeRect) {
    return mergeRect.size.width < 0 || mergeRect.size.height < 0 ||
           extents.maxX - mergeRect.origin.x + extents.maxWidth > mergeRect.size.width ||
           extents.maxY - mergeRect.origin.y + extents.maxHeight > mergeRect.size.height;
}

inline bool mayBeBelowNeighbor(const Extents& extents, const Edges& upper, double threshold) {
    return extents.maxY > upper.y &&
           mayLieWithin(extents.minTop, extents.maxY, extents.maxBottom, upper.top, upper.bottom, threshold, true) &&
           mayLieWithin(extents.minLeft, extents.maxX, extents.maxRight, upper.left, upper.right, alignmentTolerance,
                        false);
}

inline bool mayBeRightNeighbor(const Extents& extents, const Edges& left, double threshold) {
    return extents.maxX > left.x &&
           mayLieWithin(extents.minLeft, extents.maxX, extents.maxRight, left.left, left.right, threshold, true) &&
           mayLieWithin(extents.minTop, extents.maxY, extents.maxBottom, left.top, left.bottom, alignmentTolerance,
                        false);
}

// The elements of the row order that are still in play, as leaves of a tree whose nodes hold the extents of the
// frames below them: the first element in row order that meets a condition is found while every subtree whose
// extents rule the condition out is passed over whole.
class RowOrderIndex {
public:
    explicit RowOrderIndex(std::vector<Rect> frames)
        : frames_(std::move(frames)), leafCount_(std::bit_ceil(std::max<std::size_t>(frames_.size(), 1))),
          extents_(2 * leafCount_) {
        for (std::size_t position = 0; position < frames_.size(); ++position) {
            extents_[leafCount_ + position] = Extents::of(frames_[position]);
        }
        for (std::size_t node = leafCount_ - 1; node >= 1; --node) {
            extents_[node] = Extents::merged(extents_[2 * node], extents_[2 * node + 1]);
        }
    }

    const Rect& frame(std::size_t position) const { return frames_[position]; }
    void remove(std::size_t position) { update(position, {}); }
    void restore(std::size_t position) { update(position, Extents::of(frames_[position])); }

    // The first position from `from` on whose frame `holds`; `mayHold` tells from extents whether any may.
    template <class MayHold, class Holds>
    std::optional<std::size_t> first(std::size_t from, const MayHold& mayHold, const Holds& holds) const {
        return first(1, 0, leafCount_, from, mayHold, holds);
    }

    // Visits the positions from `from` on in order, passing over those that `mayHold` rules out by their extents.
    // `mayHold` is asked just before the positions it would pass over, so it may follow what visiting changes.
    // `visitPosition` returns the position to go on from, after the one visited.
    template <class MayHold, class Visit>
    void visit(std::size_t from, const MayHold& mayHold, const Visit& visitPosition) const {
        visitNode(1, 0, leafCount_, from, mayHold, visitPosition);
    }

private:
    template <class MayHold, class Holds>
    std::optional<std::size_t> first(std::size_t node, std::size_t start, std::size_t end, std::size_t from,
                                     const MayHold& mayHold, const Holds& holds) const {
        if (end <= from || extents_[node].isEmpty() || !mayHold(extents_[node])) {
            return std::nullopt;
        }
        if (end - start == 1) {
            return holds(start) ? std::optional(start) : std::nullopt;
        }
        std::size_t middle = start + (end - start) / 2;
        if (auto found = first(2 * node, start, middle, from, mayHold, holds)) {
            return found;
        }
        return first(2 * node + 1, middle, end, from, mayHold, holds);
    }

    template <class MayHold, class Visit>
    void visitNode(std::size_t node, std::size_t start, std::size_t end, std::size_t& from, const MayHold& mayHold,
                   const Visit& visitPosition) const {
        if (end <= from || extents_[node].isEmpty() || !mayHold(extents_[node])) {
            return;
        }
        if (end - start == 1) {
            from = visitPosition(start);
            return;
        }
        std::size_t middle = start + (end - start) / 2;
        visitNode(2 * node, start, middle, from, mayHold, visitPosition);
        visitNode(2 * node + 1, middle, end, from, mayHold, visitPosition);
    }

    void update(std::size_t position, const Extents& extents) {
        std::size_t node = leafCount_ + position;
        extents_[node] = extents;
        for (node /= 2; node >= 1; node /= 2) {
            extents_[node] = Extents::merged(extents_[2 * node], extents_[2 * node + 1]);
        }
    }

    std::vector<Rect> frames_;
    std::size_t leafCount_;
    std::vector<Extents> extents_;
};

// Frames whose values are the same to the last bit: every step of the sort takes them alike.
bool isSameFrame(const Rect& first, const Rect& second) {
    auto bits = [](const Rect& frame) {
        return std::array{std::bit_cast<std::uint64_t>(frame.origin.x), std::bit_cast<std::uint64_t>(frame.origin.y),
                          std::bit_cast<std::uint64_t>(frame.size.width),
                          std::bit_cast<std::uint64_t>(frame.size.height)};
    };
    return bits(first) == bits(second);
}

// Some copies of a stack of the row order: `count` of them, the first at `position`, the others the copies that
// remain after it.
struct StackPart {
    std::size_t position;
    std::size_t count;
};

// Runs of the same frame next to each other in the row order, as a pile of copies of one layer gives them. The
// copies of a stack that remain stay next to each other among the elements that remain, so a group takes all of
// them or none, its sort by rows keeps them together, and its placement grid takes them in turn: a stack can be
// handled as one element that stands for its copies, however many rounds of grouping it takes to place them.
class Stacks {
public:
    Stacks() = default;
    explicit Stacks(const std::vector<Rect>& rowFrames)
        : starts_(rowFrames.size()), ends_(rowFrames.size()), remainingCounts_(rowFrames.size()) {
        for (std::size_t start = 0; start < rowFrames.size();) {
            std::size_t end = start + 1;
            while (end < rowFrames.size() && isSameFrame(rowFrames[end], rowFrames[start])) {
                ++end;
            }
            std::fill(starts_.begin() + static_cast<std::ptrdiff_t>(start),
                      starts_.begin() + static_cast<std::ptrdiff_t>(end), start);
            ends_[start] = end;
            remainingCounts_[start] = end - start;
            start = end;
        }
    }

    // The copies that remain of the stack whose first remaining copy is at the position.
    StackPart remaining(std::size_t position) const { return {position, remainingCounts_[starts_[position]]}; }
    // The position after the stack of the position.
    std::size_t end(std::size_t position) const { return ends_[starts_[position]]; }
    void removeCopy(std::size_t position) { --remainingCounts_[starts_[position]]; }

private:
    std::vector<std::size_t> starts_;
    // By the first position of each stack.
    std::vector<std::size_t> ends_;
    std::vector<std::size_t> remainingCounts_;
};

// What the row sort needs to know of the parts of stacks it sorts: a part that it parts gives its first copies,
// and the copies after them, which `nextCopy` finds in the row order.
template <class NextCopy> struct StackCopies {
    NextCopy nextCopy;

    static std::size_t count(const StackPart& part) { return part.count; }

    std::pair<StackPart, StackPart> split(const StackPart& part, std::size_t count) const {
        std::size_t rest = part.position;
        for (std::size_t copy = 0; copy < count; ++copy) {
            rest = nextCopy(rest);
        }
        return {{part.position, count}, {rest, part.count - count}};
    }
};

// One run of the sort. Elements are referred to by their position in the input.
class PositionSorter {
public:
    explicit PositionSorter(std::vector<VersionCollectionWithFrame> elements)
        : elements_(std::move(elements)), isPlaced_(elements_.size(), false) {}

    std::vector<VersionCollectionWithFrame> sorted() {
        Indices rowSorted(elements_.size());
        std::iota(rowSorted.begin(), rowSorted.end(), 0);
        sortByRow(rowSorted);
        auto rowFrames = frames(rowSorted);
        threshold_ = thresholdOfFrames(rowFrames);
        auto groups =
            canIndex(rowFrames) ? indexedProximityGroups(rowSorted, std::move(rowFrames)) : proximityGroups(rowSorted);
        sortGroups(groups);
        return result(groups, rowSorted);
    }

private:
    struct Group {
        Indices elements;
        Rect mergeRect;
    };

    // The elements of a group as the stacks of the row order they stand in.
    struct Members {
        std::vector<StackPart> stacks;
        Rect mergeRect;
    };

    // The rectangle of a proximity group from a position of the row order on, until it grows again.
    struct Growth {
        std::size_t start;
        Rect mergeRect;
    };

    const Rect& frame(std::size_t element) const { return elements_[element].frame; }

    std::vector<Rect> frames(const Indices& indices) const {
        std::vector<Rect> frames;
        frames.reserve(indices.size());
        for (auto index : indices) {
            frames.push_back(frame(index));
        }
        return frames;
    }

    void sortByRow(Indices& indices) const {
        stableSort(indices, [this](std::size_t first, std::size_t second) {
            return isOrderedByRow(frame(first), frame(second));
        });
    }

    // Frames with finite values are grouped through an index that finds each group's elements without scanning all
    // that remain. Frames with a value that is not finite have no extents to rule them out by, so they are grouped
    // by scanning.
    bool canIndex(const std::vector<Rect>& rowFrames) const {
        return std::isfinite(threshold_) && threshold_ > 0 &&
               std::all_of(rowFrames.begin(), rowFrames.end(), isIndexable);
    }

    std::vector<Group> proximityGroups(const Indices& rowSorted) {
        std::vector<Group> groups;
        Indices remaining = rowSorted;
        while (!remaining.empty()) {
            auto group = proximityGroup(remaining);
            auto ordered = orderGroupWithHorizontalNeighbors(group.elements);
            std::erase_if(remaining, [this](std::size_t element) { return isPlaced_[element]; });
            groups.push_back({std::move(ordered), group.mergeRect});
        }
        return groups;
    }

    // The first remaining element and every later one within the threshold of the rectangle that the group covers
    // when it is examined.
    Group proximityGroup(const Indices& remaining) const {
        Group group{{remaining.front()}, frame(remaining.front())};
        for (std::size_t position = 1; position < remaining.size(); ++position) {
            std::size_t element = remaining[position];
            if (isWithinThreshold(frame(element), group.mergeRect, threshold_)) {
                group.elements.push_back(element);
                grow(group.mergeRect, frame(element));
            }
        }
        return group;
    }

    // The group's elements in reading order of their placement grid: the first row holds the row-sorted elements
    // while their x increases; then elements go below their upper neighbours and right of their left ones. Elements
    // that find no cell are left for later groups.
    Indices orderGroupWithHorizontalNeighbors(Indices group) {
        sortByRow(group);
        PlacementGrid grid;
        std::size_t firstRowCount = 1;
        while (firstRowCount < group.size() &&
               frame(group[firstRowCount]).origin.x > frame(group[firstRowCount - 1]).origin.x) {
            ++firstRowCount;
        }
        for (std::size_t column = 0; column < firstRowCount; ++column) {
            grid.row(0).emplace(column, group[column]);
        }
        Indices remaining(group.begin() + static_cast<std::ptrdiff_t>(firstRowCount), group.end());
        auto takeFirst = [&](auto matches, auto) -> std::optional<std::size_t> {
            auto found = std::find_if(remaining.begin(), remaining.end(),
                                      [&](std::size_t element) { return matches(frame(element)); });
            if (found == remaining.end()) {
                return std::nullopt;
            }
            std::size_t element = *found;
            remaining.erase(found);
            return element;
        };
        placeNeighbors(grid, takeFirst);
        return gridOrder(grid);
    }

    // The same grouping and placement as above, with the elements that remain kept in an index of the row order.
    // When the row order has no reversals, any part of it is in reading order already (sorting it by rows compares
    // neighbours first and finds one ascending run), so a group's elements can be placed in the order the index
    // holds them; otherwise each group's elements are found first and sorted among themselves, a stack of equal
    // frames as one element.
    std::vector<Group> indexedProximityGroups(const Indices& rowSorted, std::vector<Rect> rowFrames) {
        bool isEveryGroupInRowOrder = hasNoRowInversions(rowFrames);
        if (!isEveryGroupInRowOrder) {
            stacks_ = Stacks(rowFrames);
        }
        RowOrderIndex index(std::move(rowFrames));
        auto any = [](const auto&) { return true; };
        std::vector<Group> groups;
        while (auto start = index.first(0, any, any)) {
            groups.push_back(isEveryGroupInRowOrder ? indexedGroup(index, rowSorted, *start)
                                                    : foundGroup(index, rowSorted, *start));
        }
        return groups;
    }

    // An element belongs to the group when it lies within the threshold of the rectangle as it stood when the
    // element was reached, before the element grew it. The elements are looked up as the placement asks for them:
    // those left without a cell are never looked at.
    Group indexedGroup(RowOrderIndex& index, const Indices& rowSorted, std::size_t start) {
        auto growths = proximityGrowths(index, start);
        auto isMember = [&](std::size_t position) {
            if (position == start) {
                return true;
            }
            auto growth = std::lower_bound(growths.begin(), growths.end(), position,
                                           [](const Growth& growth, std::size_t at) { return growth.start < at; });
            return isWithinThreshold(index.frame(position), std::prev(growth)->mergeRect, threshold_);
        };
        auto mergeEdges = coveringEdges(growths);
        auto mayBeMember = [&](const Extents& extents) {
            return mayBeWithinThreshold(extents, mergeEdges, threshold_);
        };
        return {orderIndexedGroup(index, rowSorted, start, mayBeMember, isMember), growths.back().mergeRect};
    }

    // The edges of all that the group's rectangle covered as it grew: those of the first rectangle and the last. The
    // last holds every rectangle before it but the first, which, when it is a frame of negative size, reaches back
    // from the origin that the others reach forward from.
    static Edges coveringEdges(const std::vector<Growth>& growths) {
        auto edges = Edges::of(growths.front().mergeRect);
        auto last = Edges::of(growths.back().mergeRect);
        edges.left = std::min(edges.left, last.left);
        edges.top = std::min(edges.top, last.top);
        edges.right = std::max(edges.right, last.right);
        edges.bottom = std::max(edges.bottom, last.bottom);
        return edges;
    }

    // A group whose elements must be sorted among themselves: all of them are found first, those left without a
    // cell included.
    Group foundGroup(RowOrderIndex& index, const Indices& rowSorted, std::size_t start) {
        auto members = groupMembers(index, start);
        return {orderFoundGroup(index, rowSorted, std::move(members.stacks)), members.mergeRect};
    }

    // The group's elements as stacks of the row order, each with the copies that remain of it and join, found in
    // one pass as scanning finds them: the index passes over the parts of the row order that lie beyond the threshold
    // of the rectangle as it stands when they are reached, and since none of their elements joins, the rectangle
    // stands so through them. The copies of a stack remain next to each other in the row order, and the first copy
    // that joins grows the rectangle as far as any copy would: the others join with it when they lie within the
    // threshold of the rectangle so grown, which only a rectangle of negative size, turned by that copy to reach
    // forward from its origin, can keep from them. Every copy of the first stack joins, the second growing the
    // rectangle from the first's frame.
    Members groupMembers(const RowOrderIndex& index, std::size_t start) const {
        Members members{{stacks_.remaining(start)}, index.frame(start)};
        if (members.stacks.front().count > 1) {
            grow(members.mergeRect, index.frame(start));
        }
        auto mergeEdges = Edges::of(members.mergeRect);
        index.visit(
            stacks_.end(start),
            [&](const Extents& extents) { return mayBeWithinThreshold(extents, mergeEdges, threshold_); },
            [&](std::size_t position) {
                const Rect& candidate = index.frame(position);
                if (!isWithinThreshold(candidate, members.mergeRect, threshold_)) {
                    return position + 1;
                }
                members.stacks.push_back(stacks_.remaining(position));
                grow(members.mergeRect, candidate);
                mergeEdges = Edges::of(members.mergeRect);
                if (!isWithinThreshold(candidate, members.mergeRect, threshold_)) {
                    members.stacks.back().count = 1;
                }
                return stacks_.end(position);
            });
        return members;
    }

    // The group's rectangle as it grows, from the first element that remains on.
    std::vector<Growth> proximityGrowths(const RowOrderIndex& index, std::size_t start) const {
        std::vector<Growth> growths{{start, index.frame(start)}};
        Rect mergeRect = growths.back().mergeRect;
        auto mergeEdges = Edges::of(mergeRect);
        while (auto next = index.first(
                   growths.back().start + 1,
                   [&](const Extents& extents) {
                       return mayBeWithinThreshold(extents, mergeEdges, threshold_) && mayGrow(extents, mergeRect);
                   },
                   [&](std::size_t position) {
                       const Rect& candidate = index.frame(position);
                       return isWithinThreshold(candidate, mergeRect, threshold_) && grows(mergeRect, candidate);
                   })) {
            grow(mergeRect, index.frame(*next));
            mergeEdges = Edges::of(mergeRect);
            growths.push_back({*next, mergeRect});
        }
        return growths;
    }

    template <class MayBeMember, class IsMember>
    Indices orderIndexedGroup(RowOrderIndex& index, const Indices& rowSorted, std::size_t start,
                              const MayBeMember& mayBeMember, const IsMember& isMember) {
        Indices taken;
        auto take = [&](std::size_t position) {
            index.remove(position);
            taken.push_back(position);
            return rowSorted[position];
        };
        PlacementGrid grid;
        grid.row(0).emplace(0, take(start));
        for (std::size_t previous = start;;) {
            auto next = index.first(previous + 1, mayBeMember, isMember);
            if (!next || !(index.frame(*next).origin.x > index.frame(previous).origin.x)) {
                break;
            }
            grid.row(0).emplace(grid.row(0).size(), take(*next));
            previous = *next;
        }
        auto takeFirst = [&](auto matches, auto mayMatch) -> std::optional<std::size_t> {
            auto found = index.first(
                start, [&](const Extents& extents) { return mayBeMember(extents) && mayMatch(extents); },
                [&](std::size_t position) { return isMember(position) && matches(index.frame(position)); });
            return found ? std::optional(take(*found)) : std::nullopt;
        };
        placeNeighbors(grid, takeFirst);
        auto ordered = gridOrder(grid);
        for (auto position : taken) {
            if (!isPlaced_[rowSorted[position]]) {
                index.restore(position);
            }
        }
        return ordered;
    }

    // The group's elements, stacks of copies at these positions of the row order, sorted by rows among themselves
    // as scanning sorts them (as many copies, one by one), and placed from an index of that order of their own, a
    // stack giving its copies in turn: sorting a part of the row order by rows may reorder it, since rows chain
    // through their band. Only the elements placed leave the row order's index.
    Indices orderFoundGroup(RowOrderIndex& index, const Indices& rowSorted, std::vector<StackPart> members) {
        auto nextCopy = [&index](std::size_t position) {
            auto any = [](const auto&) { return true; };
            return *index.first(position + 1, any, any);
        };
        stableSort(
            members,
            [&index](const StackPart& first, const StackPart& second) {
                return isOrderedByRow(index.frame(first.position), index.frame(second.position));
            },
            StackCopies<decltype(nextCopy)>{nextCopy});
        std::vector<Rect> memberFrames;
        memberFrames.reserve(members.size());
        for (const auto& member : members) {
            memberFrames.push_back(index.frame(member.position));
        }
        RowOrderIndex groupIndex(std::move(memberFrames));
        Indices taken;
        auto take = [&](std::size_t rank) {
            auto& member = members[rank];
            std::size_t position = member.position;
            taken.push_back(position);
            if (--member.count == 0) {
                groupIndex.remove(rank);
            } else {
                member.position = nextCopy(position);
            }
            return rowSorted[position];
        };
        PlacementGrid grid;
        grid.row(0).emplace(0, take(0));
        for (std::size_t rank = 1; rank < members.size() && members[rank - 1].count == 0 &&
                                   groupIndex.frame(rank).origin.x > groupIndex.frame(rank - 1).origin.x;
             ++rank) {
            grid.row(0).emplace(rank, take(rank));
        }
        auto takeFirst = [&](auto matches, auto mayMatch) -> std::optional<std::size_t> {
            auto found =
                groupIndex.first(0, mayMatch, [&](std::size_t rank) { return matches(groupIndex.frame(rank)); });
            return found ? std::optional(take(*found)) : std::nullopt;
        };
        placeNeighbors(grid, takeFirst);
        auto ordered = gridOrder(grid);
        for (auto position : taken) {
            if (isPlaced_[rowSorted[position]]) {
                index.remove(position);
                stacks_.removeCopy(position);
            }
        }
        return ordered;
    }

    // Fills the grid below its first row: `takeFirst(matches, mayMatch)` removes and returns the first element
    // left whose frame `matches`; `mayMatch` tells from extents whether any frame may.
    template <class TakeFirst> void placeNeighbors(PlacementGrid& grid, TakeFirst& takeFirst) {
        placeBelowUpperNeighbors(grid, takeFirst);
        placeRightOfLeftNeighbors(grid, takeFirst);
    }

    // A row with no cells ends the grid: nothing can go below it.
    template <class TakeFirst> void placeBelowUpperNeighbors(PlacementGrid& grid, TakeFirst& takeFirst) const {
        for (std::size_t row = 1;; ++row) {
            // Made first, so that placing cells in it moves no row.
            auto& cells = grid.row(row);
            const auto& upperCells = grid.row(row - 1);
            if (upperCells.empty()) {
                return;
            }
            for (const auto& [column, upper] : upperCells) {
                const Rect& upperFrame = frame(upper);
                auto upperEdges = Edges::of(upperFrame);
                auto below = takeFirst(
                    [&](const Rect& candidate) { return isBelowNeighbor(candidate, upperFrame, threshold_); },
                    [&](const Extents& extents) { return mayBeBelowNeighbor(extents, upperEdges, threshold_); });
                if (below) {
                    cells.emplace(column, *below);
                }
            }
        }
    }

    // Walking each row left to right, an element placed here can take a right-hand neighbour of its own, so
    // chains of neighbours form.
    template <class TakeFirst> void placeRightOfLeftNeighbors(PlacementGrid& grid, TakeFirst& takeFirst) {
        for (std::size_t row = 0; row < grid.rowCount(); ++row) {
            auto& cells = grid.row(row);
            for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
                auto [column, left] = *cell;
                if (cells.contains(column + 1)) {
                    continue;
                }
                const Rect& leftFrame = frame(left);
                auto leftEdges = Edges::of(leftFrame);
                auto right = takeFirst(
                    [&](const Rect& candidate) { return isRightNeighbor(candidate, leftFrame, threshold_); },
                    [&](const Extents& extents) { return mayBeRightNeighbor(extents, leftEdges, threshold_); });
                if (right) {
                    cells.emplace(column + 1, *right);
                    elements_[*right].hasUpperGap = true;
                }
            }
        }
    }

    // Column by column down to the first empty cell; below the first row, each cell is followed by the chain of
    // right-hand neighbours placed beside it.
    Indices gridOrder(const PlacementGrid& grid) {
        Indices output;
        for (std::size_t column = 0; grid.element(0, column); ++column) {
            for (std::size_t row = 0;; ++row) {
                auto element = grid.element(row, column);
                if (!element) {
                    break;
                }
                appendUnlessPlaced(output, *element);
                if (row >= 1) {
                    appendRightNeighbors(output, grid, row, column);
                }
            }
        }
        return output;
    }

    void appendRightNeighbors(Indices& output, const PlacementGrid& grid, std::size_t row, std::size_t column) {
        for (std::size_t next = column + 1;; ++next) {
            auto element = grid.element(row, next);
            if (!element || !elements_[*element].hasUpperGap || isPlaced_[*element]) {
                return;
            }
            appendUnlessPlaced(output, *element);
        }
    }

    void appendUnlessPlaced(Indices& output, std::size_t element) {
        if (isPlaced_[element]) {
            return;
        }
        isPlaced_[element] = true;
        output.push_back(element);
    }

    // Groups that are vertically close read left to right, groups far apart vertically top to bottom.
    void sortGroups(std::vector<Group>& groups) const {
        stableSort(groups, [](const Group& first, const Group& second) {
            return first.mergeRect.origin.x < second.mergeRect.origin.x;
        });
        stableSort(groups, [this](const Group& first, const Group& second) {
            if (gap(first.mergeRect, second.mergeRect).vertical <= threshold_) {
                return first.mergeRect.origin.x < second.mergeRect.origin.x;
            }
            return first.mergeRect.origin.y < second.mergeRect.origin.y;
        });
    }

    std::vector<VersionCollectionWithFrame> result(const std::vector<Group>& groups, const Indices& rowSorted) {
        std::vector<VersionCollectionWithFrame> result;
        result.reserve(elements_.size());
        for (const auto& group : groups) {
            for (auto element : group.elements) {
                result.push_back(elements_[element]);
            }
        }
        for (auto element : rowSorted) {
            if (!isPlaced_[element]) {
                result.push_back(elements_[element]);
            }
        }
        return result;
    }

    std::vector<VersionCollectionWithFrame> elements_;
    std::vector<bool> isPlaced_;
    double threshold_ = defaultThreshold;
    // Made when the groups' elements are found and sorted among themselves.
    Stacks stacks_;
};

} // namespace

// Frames that extend from their origins and intersect overlap along both axes, so their axis gaps are 0 already;
// only other frames need the intersection test, which costs more than the gaps.
FrameGaps gap(const Rect& first, const Rect& second) {
    if (extendsFromOrigin(first) && extendsFromOrigin(second)) {
        return axisGaps(first, second);
    }
    if (first.intersects(second)) {
        return {};
    }
    return axisGaps(first, second);
}

bool isOrderedByRow(const Rect& first, const Rect& second) {
    double firstY = first.origin.y;
    double secondY = second.origin.y;
    if (firstY - alignmentTolerance <= secondY && secondY <= firstY + alignmentTolerance) {
        return first.origin.x < second.origin.x;
    }
    return firstY < secondY;
}

bool isOrderedByColumn(const Rect& first, const Rect& second) {
    double firstX = first.origin.x;
    double secondX = second.origin.x;
    if (firstX - alignmentTolerance <= secondX && secondX <= firstX + alignmentTolerance) {
        return first.origin.y < second.origin.y;
    }
    return firstX < secondX;
}

double groupThreshold(std::span<const VersionCollectionWithFrame> elements) {
    std::vector<Rect> frames;
    frames.reserve(elements.size());
    for (const auto& element : elements) {
        frames.push_back(element.frame);
    }
    return thresholdOfFrames(frames);
}

std::vector<VersionCollectionWithFrame>
sortVersionCollectionsByPosition(std::vector<VersionCollectionWithFrame> elements) {
    return PositionSorter(std::move(elements)).sorted();
}

} // namespace QuarvelKit
