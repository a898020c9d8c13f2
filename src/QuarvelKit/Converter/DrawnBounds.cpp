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

const ModelKit::Layer::Kind::Group* groupKind(const ModelKit::Layer& layer) {
    return layer.kind() ? layer.kind()->asGroup() : nullptr;
}

bool isPerceivable(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    return sketch && sketch->isPerceivable();
}

// The binary digits after the point that the number needs; more than a double holds for one that is not finite.
int digitsAfterPoint(double number) {
    constexpr int notFinite = 2048;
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

// The frames of the layers that the flattened tree lists and that draw something, measured from the origin given,
// in the flattened tree's draw order, each frame's place found by adding the origins on the way down from the first
// layers' parent.
void appendPerceivableFrames(const DrawnBounds::Layers& layers, platform::Point origin, std::vector<Rect>& frames) {
    for (const auto& layer : layers) {
        Rect frame = layer->frame.offsetBy(origin.x, origin.y);
        const auto* group = groupKind(*layer);
        if (!group) {
            if (isPerceivable(*layer)) {
                frames.push_back(frame);
            }
            continue;
        }
        if (group->interactionLevel == InteractionLevel::bottom && isPerceivable(*layer)) {
            frames.push_back(frame);
        }
        appendPerceivableFrames(group->layers, frame.origin, frames);
        if (group->interactionLevel == InteractionLevel::top && isPerceivable(*layer)) {
            frames.push_back(frame);
        }
    }
}

// What the layers draw, found by walking every layer below them.
std::optional<Rect> walked(const DrawnBounds::Layers& layers) {
    std::vector<Rect> frames;
    appendPerceivableFrames(layers, {0, 0}, frames);
    std::optional<Rect> bounds;
    for (const auto& frame : frames) {
        join(bounds, frame);
    }
    return bounds;
}

} // namespace

void DrawnBounds::Digits::add(const Rect& frame) {
    afterPoint = std::max({afterPoint, digitsAfterPoint(frame.origin.x), digitsAfterPoint(frame.origin.y),
                           digitsAfterPoint(frame.size.width), digitsAfterPoint(frame.size.height)});
    largestSum = std::max({largestSum, std::abs(frame.origin.x) + std::abs(frame.size.width),
                           std::abs(frame.origin.y) + std::abs(frame.size.height)});
}

void DrawnBounds::Digits::add(const Digits& below, platform::Point origin) {
    afterPoint = std::max({afterPoint, below.afterPoint, digitsAfterPoint(origin.x), digitsAfterPoint(origin.y)});
    largestSum = std::max(largestSum, below.largestSum + std::max(std::abs(origin.x), std::abs(origin.y)));
}

// A difference of two such sums is at most twice as large, and the largest sum, itself added up in doubles, may be
// short of the true one by a little: held within half the digits there are, none of them rounds.
bool DrawnBounds::Digits::keepEverySumExact() const {
    return afterPoint <= 52 && largestSum < std::ldexp(1.0, 51 - afterPoint);
}

std::optional<Rect> DrawnBounds::below(const ModelKit::Layer& group) {
    const auto* kind = groupKind(group);
    auto found = kind ? joined(kind->layers) : Found{};
    if (kind && !found.digits.keepEverySumExact()) {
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
            found.digits.add(layer.frame);
            join(found.bounds, layer.frame);
        }
    };
    for (const auto& layer : layers) {
        const auto* group = groupKind(*layer);
        if (!group) {
            meetIfPerceivable(*layer);
            continue;
        }
        if (group->interactionLevel == InteractionLevel::bottom) {
            meetIfPerceivable(*layer);
        }
        if (auto below = takeBelow(*layer); below && below->bounds) {
            const auto& origin = layer->frame.origin;
            found.digits.add(below->digits, origin);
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
