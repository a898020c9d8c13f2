#include "QuarvelKit/Converter/DrawnBounds.hpp"

#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace QuarvelKit {

namespace {

using platform::Rect;
using InteractionLevel = ModelKit::Layer::InteractionLevel;

bool isPerceivable(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    return sketch && sketch->isPerceivable();
}

// More binary digits after the point than any double has.
constexpr int notFinite = 2048;

// The binary digits after the point that the number needs; `notFinite` for a number that is not finite.
int digitsAfterPoint(double number) {
    auto bits = std::bit_cast<std::uint64_t>(number);
    auto exponent = static_cast<int>(bits >> 52 & 0x7ff);
    auto significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7ff) {
        return notFinite;
    }
    if (exponent == 0 && significand == 0) {
        return 0;
    }
    // The number is the significand times 2 to the power of `scale`.
    int scale = exponent == 0 ? -1074 : exponent - 1075;
    if (exponent != 0) {
        significand |= std::uint64_t{1} << 52;
    }
    return std::max(0, -(scale + std::countr_zero(significand)));
}

void join(std::optional<Rect>& bounds, const Rect& rectangle) {
    bounds = bounds ? bounds->unionWith(rectangle) : rectangle;
}

// Joins the frames of the layers that the flattened tree lists and that draw something, measured from the origin
// given, in the flattened tree's draw order, each frame's place found by adding the origins on the way down from the
// first layers' parent.
void joinPerceivableFrames(const DrawnBounds::Layers& layers, platform::Point origin, std::optional<Rect>& bounds) {
    for (const auto& layer : layers) {
        Rect frame = layer->frame.offsetBy(origin.x, origin.y);
        const auto* group = layer->groupKind();
        if (!group) {
            if (isPerceivable(*layer)) {
                join(bounds, frame);
            }
            continue;
        }
        if (group->interactionLevel == InteractionLevel::bottom && isPerceivable(*layer)) {
            join(bounds, frame);
        }
        joinPerceivableFrames(group->layers, frame.origin, bounds);
        if (group->interactionLevel == InteractionLevel::top && isPerceivable(*layer)) {
            join(bounds, frame);
        }
    }
}

// What the layers draw, found by walking every layer below them.
std::optional<Rect> walked(const DrawnBounds::Layers& layers) {
    std::optional<Rect> bounds;
    joinPerceivableFrames(layers, {0, 0}, bounds);
    return bounds;
}

} // namespace

void DrawnBounds::AxisPrecision::add(double place, double length) {
    afterPoint = std::max({afterPoint, digitsAfterPoint(place), digitsAfterPoint(length)});
    largestSum = std::max(largestSum, std::abs(place) + std::abs(length));
}

void DrawnBounds::AxisPrecision::add(const AxisPrecision& below, double origin) {
    afterPoint = std::max({afterPoint, below.afterPoint, digitsAfterPoint(origin)});
    largestSum = std::max(largestSum, below.largestSum + std::abs(origin));
}

// A difference of two such sums is at most twice as large, and the largest sum, itself added up in doubles, may be
// short of the true one by a little: held within half the digits there are, none of them rounds.
bool DrawnBounds::AxisPrecision::keepsEverySumExact() const {
    return afterPoint <= 52 && largestSum < std::ldexp(1.0, 51 - afterPoint);
}

// A walk's edge and one found here each differ from the exact edge by at most a unit in the last place of the largest
// sum for every sum along a way down, every join and every edge found from a join's width: fewer than four per step,
// and a few more. The error allowed covers both four times over; with no whole number that close to an edge, floor
// and ceiling come out alike.
bool DrawnBounds::AxisPrecision::settles(double minimum, double maximum, double steps) const {
    if (keepsEverySumExact()) {
        return true;
    }
    if (afterPoint == notFinite) {
        return false;
    }
    double error = std::ldexp(largestSum, -53) * 64 * (steps + 4);
    return std::floor(minimum - error) == std::floor(minimum + error) &&
           std::ceil(maximum - error) == std::ceil(maximum + error);
}

void DrawnBounds::SumPrecision::add(const Rect& frame) {
    horizontal.add(frame.origin.x, frame.size.width);
    vertical.add(frame.origin.y, frame.size.height);
    steps += 1;
}

void DrawnBounds::SumPrecision::add(const SumPrecision& below, platform::Point origin) {
    horizontal.add(below.horizontal, origin.x);
    vertical.add(below.vertical, origin.y);
    steps += below.steps + 1;
}

bool DrawnBounds::SumPrecision::settles(const std::optional<Rect>& bounds) const {
    if (!bounds) {
        return true;
    }
    auto edges = bounds->standardized();
    return horizontal.settles(edges.minX(), edges.maxX(), steps) && vertical.settles(edges.minY(), edges.maxY(), steps);
}

std::optional<Rect> DrawnBounds::below(const ModelKit::Layer& group) {
    const auto* kind = group.groupKind();
    auto found = kind ? joined(kind->layers) : Found{};
    if (!found.precision.settles(found.bounds)) {
        found.bounds = walked(kind->layers);
    }
    keptBelow_.insert_or_assign(&group, found);
    return found.bounds;
}

void DrawnBounds::reset() {
    keptBelow_.clear();
}

// What the layers draw from what each draws itself and what was kept for each group among them.
DrawnBounds::Found DrawnBounds::joined(const Layers& layers) {
    Found found;
    auto meetIfPerceivable = [&found](const ModelKit::Layer& layer) {
        if (isPerceivable(layer)) {
            found.precision.add(layer.frame);
            join(found.bounds, layer.frame);
        }
    };
    for (const auto& layer : layers) {
        const auto* group = layer->groupKind();
        if (!group) {
            meetIfPerceivable(*layer);
            continue;
        }
        if (group->interactionLevel == InteractionLevel::bottom) {
            meetIfPerceivable(*layer);
        }
        if (auto below = takeBelow(*layer); below && below->bounds) {
            const auto& origin = layer->frame.origin;
            found.precision.add(below->precision, origin);
            join(found.bounds, below->bounds->offsetBy(origin.x, origin.y));
        }
        if (group->interactionLevel == InteractionLevel::top) {
            meetIfPerceivable(*layer);
        }
    }
    return found;
}

// Each group is held by one group, which takes what was kept for it once.
std::optional<DrawnBounds::Found> DrawnBounds::takeBelow(const ModelKit::Layer& group) {
    auto kept = keptBelow_.extract(&group);
    return kept ? std::optional(kept.mapped()) : std::nullopt;
}

} // namespace QuarvelKit
