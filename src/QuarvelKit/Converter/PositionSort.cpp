#include "QuarvelKit/Converter/PositionSort.hpp"

#include "QuarvelKit/Converter/StableSort.hpp"

#include <algorithm>
#include <cmath>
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

// The n × n placement grid of a group of n elements. Only occupied cells are stored, since at most n of them are.
class PlacementGrid {
public:
    using Row = std::map<std::size_t, std::size_t>;

    explicit PlacementGrid(std::size_t size) : rows_(size) {}

    std::size_t size() const { return rows_.size(); }
    Row& row(std::size_t row) { return rows_[row]; }

    std::optional<std::size_t> element(std::size_t row, std::size_t column) const {
        auto cell = rows_[row].find(column);
        return cell == rows_[row].end() ? std::nullopt : std::optional(cell->second);
    }

private:
    std::vector<Row> rows_;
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
        threshold_ = thresholdOfFrames(frames(rowSorted));
        auto groups = proximityGroups(rowSorted);
        sortGroups(groups);
        return result(groups, rowSorted);
    }

private:
    struct Group {
        Indices elements;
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
    // when it is examined; the rectangle keeps the first element's origin and grows with every element that joins.
    Group proximityGroup(const Indices& remaining) const {
        const Rect& first = frame(remaining.front());
        Group group{{remaining.front()}, {first.origin, {first.width(), first.height()}}};
        for (std::size_t position = 1; position < remaining.size(); ++position) {
            std::size_t element = remaining[position];
            auto gaps = gap(frame(element), group.mergeRect);
            if (gaps.horizontal > threshold_ || gaps.vertical > threshold_) {
                continue;
            }
            group.elements.push_back(element);
            grow(group.mergeRect, frame(element));
        }
        return group;
    }

    static void grow(Rect& mergeRect, const Rect& frame) {
        mergeRect.size.width = std::max(mergeRect.size.width, frame.origin.x - mergeRect.origin.x + frame.width());
        mergeRect.size.height = std::max(mergeRect.size.height, frame.origin.y - mergeRect.origin.y + frame.height());
    }

    // The group's elements in reading order of their placement grid: the first row holds the row-sorted elements
    // while their x increases; then elements go below their upper neighbours and right of their left ones. Elements
    // that find no cell are left for later groups.
    Indices orderGroupWithHorizontalNeighbors(Indices group) {
        sortByRow(group);
        PlacementGrid grid(group.size());
        std::size_t firstRowCount = 1;
        while (firstRowCount < group.size() &&
               frame(group[firstRowCount]).origin.x > frame(group[firstRowCount - 1]).origin.x) {
            ++firstRowCount;
        }
        for (std::size_t column = 0; column < firstRowCount; ++column) {
            grid.row(0).emplace(column, group[column]);
        }
        Indices remaining(group.begin() + static_cast<std::ptrdiff_t>(firstRowCount), group.end());
        placeBelowUpperNeighbors(grid, remaining);
        placeRightOfLeftNeighbors(grid, remaining);
        return gridOrder(grid);
    }

    void placeBelowUpperNeighbors(PlacementGrid& grid, Indices& remaining) const {
        for (std::size_t row = 1; row < grid.size() && !remaining.empty(); ++row) {
            for (const auto& [column, upper] : grid.row(row - 1)) {
                if (remaining.empty()) {
                    return;
                }
                const Rect& upperFrame = frame(upper);
                auto below = takeFirst(remaining, [&](const Rect& candidate) {
                    auto gaps = gap(candidate, upperFrame);
                    return upperFrame.origin.y < candidate.origin.y && gaps.vertical < threshold_ &&
                           gaps.horizontal <= alignmentTolerance;
                });
                if (below) {
                    grid.row(row).emplace(column, *below);
                }
            }
        }
    }

    // Walking each row left to right, an element placed here can take a right-hand neighbour of its own, so
    // chains of neighbours form.
    void placeRightOfLeftNeighbors(PlacementGrid& grid, Indices& remaining) {
        for (std::size_t row = 0; row < grid.size() && !remaining.empty(); ++row) {
            auto& cells = grid.row(row);
            for (auto cell = cells.begin(); cell != cells.end() && !remaining.empty(); ++cell) {
                auto [column, left] = *cell;
                if (column + 1 >= grid.size() || cells.contains(column + 1)) {
                    continue;
                }
                const Rect& leftFrame = frame(left);
                auto right = takeFirst(remaining, [&](const Rect& candidate) {
                    auto gaps = gap(candidate, leftFrame);
                    return leftFrame.origin.x < candidate.origin.x && gaps.horizontal < threshold_ &&
                           gaps.vertical <= alignmentTolerance;
                });
                if (right) {
                    cells.emplace(column + 1, *right);
                    elements_[*right].hasUpperGap = true;
                }
            }
        }
    }

    template <class Predicate> std::optional<std::size_t> takeFirst(Indices& remaining, Predicate matches) const {
        auto found = std::find_if(remaining.begin(), remaining.end(),
                                  [&](std::size_t element) { return matches(frame(element)); });
        if (found == remaining.end()) {
            return std::nullopt;
        }
        std::size_t element = *found;
        remaining.erase(found);
        return element;
    }

    // Column by column down to the first empty cell; below the first row, each cell is followed by the chain of
    // right-hand neighbours placed beside it.
    Indices gridOrder(const PlacementGrid& grid) {
        Indices output;
        for (std::size_t column = 0; column < grid.size(); ++column) {
            for (std::size_t row = 0; row < grid.size(); ++row) {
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
        for (std::size_t next = column + 1; next < grid.size(); ++next) {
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
