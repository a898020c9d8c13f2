#include "QuarvelKit/Converter/DrawnExtent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace QuarvelKit {

namespace {

using Side = NearestFrames::Side;

constexpr double roundoff = 0x1p-53;
constexpr double infinity = std::numeric_limits<double>::infinity();

double place(const platform::Rect& frame, Axis axis) {
    return axis == Axis::horizontal ? frame.origin.x : frame.origin.y;
}

double length(const platform::Rect& frame, Axis axis) {
    return axis == Axis::horizontal ? frame.size.width : frame.size.height;
}

// The part of a frame's length that moves its edge on the side away from its place.
double reach(double length, Side side) {
    return side == Side::low ? std::min(length, 0.0) : std::max(length, 0.0);
}

// Whether any walk down from a group above both finds two frames at one edge on the side: up to the first group that
// holds both, they and the groups between lie at the same places, so that their places are added to the same sums.
bool walkedAlike(const ModelKit::Layer& first, const ModelKit::Layer& second, Axis axis, Side side) {
    if (reach(length(first.frame, axis), side) != reach(length(second.frame, axis), side)) {
        return false;
    }
    const ModelKit::Layer* firstStep = &first;
    const ModelKit::Layer* secondStep = &second;
    std::shared_ptr<ModelKit::Layer> firstParent;
    std::shared_ptr<ModelKit::Layer> secondParent;
    while (place(firstStep->frame, axis) == place(secondStep->frame, axis)) {
        firstParent = firstStep->parent.lock();
        secondParent = secondStep->parent.lock();
        if (!firstParent || !secondParent) {
            return false;
        }
        if (firstParent == secondParent) {
            return true;
        }
        firstStep = firstParent.get();
        secondStep = secondParent.get();
    }
    return false;
}

struct Edges {
    double low;
    double high;
};

Edges edgesOf(const platform::Rect& frame, Axis axis) {
    return axis == Axis::horizontal ? Edges{frame.minX(), frame.maxX()} : Edges{frame.minY(), frame.maxY()};
}

// The frame of a layer below the group as a walk down from the group moves it: by the places of the layers on the way,
// each moved by the one above it from the group's own layer down. None when the layer does not lie below the group.
std::optional<platform::Rect> walkedFrame(const ModelKit::Layer& layer, const ModelKit::Layer& group) {
    std::vector<std::shared_ptr<ModelKit::Layer>> above;
    auto parent = layer.parent.lock();
    while (parent && parent.get() != &group) {
        above.push_back(parent);
        parent = parent->parent.lock();
    }
    if (!parent) {
        return std::nullopt;
    }
    platform::Point origin{0, 0};
    for (auto step = above.rbegin(); step != above.rend(); ++step) {
        origin = (*step)->frame.offsetBy(origin.x, origin.y).origin;
    }
    return layer.frame.offsetBy(origin.x, origin.y);
}

// The far edge of a union that keeps its near edge at `low`: the union holds its size, the far edge less the near one,
// and finds its far edge again by adding it to the near one, which may round.
double rejoined(double high, double low) {
    return low + (high - low);
}

// The far edge of a union that starts as the first frame: the frame as it stands, until another joins it; the frame
// with its size made positive, when it stays alone.
double firstFarEdge(const platform::Rect& frame, Axis axis, std::uint32_t drawnCount) {
    return edgesOf(drawnCount == 1 ? frame.standardized() : frame, axis).high;
}

// Whether every number within the error of the edge has the same floor, or the same ceiling, zero's sign included.
template <class Round> bool settles(double edge, double error, Round round) {
    double lowest = round(std::nextafter(edge - error, -infinity));
    double highest = round(std::nextafter(edge + error, infinity));
    return lowest == highest && std::signbit(lowest) == std::signbit(highest);
}

} // namespace

NearestFrames::Meeting NearestFrames::meet(double edge, const SumPrecision& precision) {
    if (isEmpty_) {
        isEmpty_ = false;
        edge_ = edge;
        precision_ = precision;
        return Meeting::beyond;
    }
    double beyond = side_ == Side::low ? edge_ - edge : edge - edge_;
    if (beyond > window) {
        edge_ = edge;
        precision_ = precision;
        count_ = 0;
        isOverflowed_ = false;
        return Meeting::beyond;
    }
    if (beyond >= -window) {
        precision_.join(precision);
        if (beyond > 0) {
            edge_ = edge;
        }
        return Meeting::within;
    }
    return Meeting::inside;
}

// Of the frames that any walk finds at the same edge, the first drawn stands for the others: the frames met before
// `met` are the ones it is compared with, the ones after it having been told apart where they were met together.
void NearestFrames::keep(const DrawnFrame& frame, std::size_t met, Axis axis) {
    auto before = frames().first(met);
    if (std::any_of(before.begin(), before.end(),
                    [&](const DrawnFrame& kept) { return walkedAlike(*kept.layer, *frame.layer, axis, side_); })) {
        return;
    }
    if (count_ == capacity) {
        isOverflowed_ = true;
        return;
    }
    frames_[count_++] = frame;
}

void NearestFrames::meetOwn(double edge, const SumPrecision& precision, DrawnFrame frame, Axis axis) {
    if (meet(edge, precision) != Meeting::inside) {
        keep(frame, count_, axis);
    }
}

void NearestFrames::meetBelow(const NearestFrames& below, double place, std::uint32_t drawnBefore, Axis axis) {
    if (below.isEmpty_ || meet(below.edge_ + place, below.precision_.below(place)) == Meeting::inside) {
        return;
    }
    isOverflowed_ = isOverflowed_ || below.isOverflowed_;
    auto met = count_;
    for (const auto& frame : below.frames()) {
        keep({frame.layer, frame.drawIndex + drawnBefore}, met, axis);
    }
}

// Most frames lie well inside both edges: for them the digits of the place are all there is to find.
void DrawnExtent::meetOwn(const ModelKit::Layer& layer, std::uint32_t drawIndex, Axis axis) {
    double start = place(layer.frame, axis);
    double size = length(layer.frame, axis);
    // A walk moves the group's own frames by the group's origin, zero.
    auto edges = edgesOf(layer.frame.offsetBy(0, 0), axis);
    SumPrecision alone{digitsAfterPoint(start), std::abs(start), 1};
    auto sized = [&] {
        return SumPrecision{std::max(alone.afterPoint, digitsAfterPoint(size)), alone.magnitude + std::abs(size), 2};
    };
    DrawnFrame frame{&layer, drawIndex};
    if (!low_.liesInside(edges.low)) {
        low_.meetOwn(edges.low, size < 0 ? sized() : alone, frame, axis);
    }
    if (!high_.liesInside(edges.high)) {
        high_.meetOwn(edges.high, size > 0 ? sized() : alone, frame, axis);
    }
    lows_.join(size < 0 ? sized() : alone);
    all_.join({alone.afterPoint, alone.magnitude + std::abs(size), 2});
}

void DrawnExtent::meetBelow(const DrawnExtent& below, double place, std::uint32_t drawnBefore, Axis axis) {
    low_.meetBelow(below.low_, place, drawnBefore, axis);
    high_.meetBelow(below.high_, place, drawnBefore, axis);
    all_.join(below.all_.below(place));
    lows_.join(below.lows_.below(place));
}

// The frames beyond the window of an edge must stay beyond it however the sums round and the joins move the far
// edge; where they might not, only the walk tells.
std::optional<DrawnExtent::WholeEdges> DrawnExtent::wholeEdges(const ModelKit::Layer& group, Axis axis,
                                                               std::uint32_t drawnCount) const {
    if (!all_.isFinite()) {
        return std::nullopt;
    }
    // Each join finds the union's far edge again from its size, within three units in the last place of the largest
    // number, and may do so once for every frame.
    double drift = 5 * static_cast<double>(drawnCount) * roundoff * all_.magnitude;
    if (!(8 * (all_.error() + drift) < NearestFrames::window)) {
        return std::nullopt;
    }
    // The near edge's frames, walked to once by whichever edge needs them first.
    std::optional<LowEnd> lowEnd;
    auto low = wholeLow(group, axis, lowEnd);
    auto high = low ? wholeHigh(group, axis, drift, drawnCount, lowEnd) : std::nullopt;
    if (!high) {
        return std::nullopt;
    }
    return WholeEdges{*low, *high};
}

// The union's near edge is the least of the frames' near edges, found without rounding: where their sums are exact or
// settle its floor, the edge found from the bottom up tells it; otherwise the frames nearest it are walked to.
std::optional<double> DrawnExtent::wholeLow(const ModelKit::Layer& group, Axis axis,
                                            std::optional<LowEnd>& lowEnd) const {
    const auto& precision = low_.precision();
    auto floor = [](double number) { return std::floor(number); };
    if (precision.keepsEverySumExact() || settles(low_.edge(), precision.error(), floor)) {
        return std::floor(low_.edge());
    }
    lowEnd = walkedLowEnd(group, axis);
    return lowEnd ? std::optional(std::floor(lowEnd->edge)) : std::nullopt;
}

// The union's far edge is the greatest of the frames' far edges, moved by the joins after it: where the sums settle
// its ceiling with room for the moves, or every sum and every join is exact, the edge found from the bottom up tells
// it; otherwise the frames nearest it are walked to and joined as the walk joins them.
std::optional<double> DrawnExtent::wholeHigh(const ModelKit::Layer& group, Axis axis, double drift,
                                             std::uint32_t drawnCount, std::optional<LowEnd>& lowEnd) const {
    const auto& precision = high_.precision();
    auto ceil = [](double number) { return std::ceil(number); };
    auto joins = precision;
    joins.join(lows_);
    joins.magnitude = precision.magnitude + lows_.magnitude;
    if (joins.keepsEverySumExact() || settles(high_.edge(), precision.error() + drift, ceil)) {
        return std::ceil(high_.edge());
    }
    if (high_.isOverflowed()) {
        return std::nullopt;
    }
    if (!lowEnd) {
        lowEnd = walkedLowEnd(group, axis);
    }
    auto edge = lowEnd ? walkedHighEdge(group, axis, drift, drawnCount, *lowEnd) : std::nullopt;
    return edge ? std::optional(std::ceil(*edge)) : std::nullopt;
}

// The near edge a walk finds, and the first frame in draw order that has it: the union keeps the first of equal
// edges.
std::optional<DrawnExtent::LowEnd> DrawnExtent::walkedLowEnd(const ModelKit::Layer& group, Axis axis) const {
    if (low_.isOverflowed()) {
        return std::nullopt;
    }
    std::optional<LowEnd> end;
    for (const auto& frame : low_.frames()) {
        auto walked = walkedFrame(*frame.layer, group);
        if (!walked) {
            return std::nullopt;
        }
        auto edges = edgesOf(*walked, axis);
        if (!end || edges.low < end->edge || (edges.low == end->edge && frame.drawIndex < end->firstDrawIndex)) {
            end = LowEnd{edges.low, frame.drawIndex};
        }
    }
    return end;
}

// The far edge a walk finds, by joining the frames nearest it in draw order from the first that lies beyond whatever
// the frames before it left, once the near edge is found, so that every join from there keeps the near edge. Each
// join that keeps the union's edges must leave the far edge where it is, as it does for the frames not followed.
std::optional<double> DrawnExtent::walkedHighEdge(const ModelKit::Layer& group, Axis axis, double drift,
                                                  std::uint32_t drawnCount, const LowEnd& lowEnd) const {
    std::vector<DrawnFrame> inDrawOrder(high_.frames().begin(), high_.frames().end());
    std::sort(inDrawOrder.begin(), inDrawOrder.end(),
              [](const DrawnFrame& first, const DrawnFrame& second) { return first.drawIndex < second.drawIndex; });
    // The farthest that the union's far edge may lie before the frame being joined.
    double farthestBefore = high_.edge() - NearestFrames::window + all_.error() + drift;
    std::optional<double> far;
    for (const auto& frame : inDrawOrder) {
        auto walked = walkedFrame(*frame.layer, group);
        if (!walked) {
            return std::nullopt;
        }
        double high = edgesOf(*walked, axis).high;
        if (far) {
            far = rejoined(std::max(*far, high), lowEnd.edge);
        } else if (high > farthestBefore) {
            if (frame.drawIndex < lowEnd.firstDrawIndex) {
                return std::nullopt;
            }
            far = frame.drawIndex == 0 ? firstFarEdge(*walked, axis, drawnCount) : rejoined(high, lowEnd.edge);
        } else {
            farthestBefore = std::max(farthestBefore, high + drift);
            continue;
        }
        if (rejoined(*far, lowEnd.edge) != *far) {
            return std::nullopt;
        }
    }
    return far;
}

} // namespace QuarvelKit
