#include "QuarvelKit/Converter/DrawnBounds.hpp"

#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"

#include <optional>

namespace QuarvelKit {

namespace {

using platform::Rect;

bool isPerceivable(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    return sketch && sketch->isPerceivable();
}

// Joins the frames of the layers that the flattened tree lists and that draw something, measured from the origin
// given, in the flattened tree's draw order, each frame's place found by adding the origins on the way down from the
// first layers' parent.
void joinPerceivableFrames(const DrawnBounds::Layers& layers, platform::Point origin, std::optional<Rect>& bounds) {
    for (const auto& layer : layers) {
        Rect frame = layer->frame.offsetBy(origin.x, origin.y);
        auto joinFrame = [&] {
            if (isPerceivable(*layer)) {
                bounds = bounds ? bounds->unionWith(frame) : frame;
            }
        };
        if (const auto* group = layer->groupKind()) {
            group->inDrawOrder(joinFrame, [&] { joinPerceivableFrames(group->layers, frame.origin, bounds); });
        } else {
            joinFrame();
        }
    }
}

// The whole-number bounds of what the layers draw, found by walking every layer below them.
Rect walkedIntegralBounds(const DrawnBounds::Layers& layers) {
    std::optional<Rect> bounds;
    joinPerceivableFrames(layers, {0, 0}, bounds);
    return bounds ? bounds->integral() : Rect::make(0, 0, 0, 0);
}

} // namespace

void DrawnBounds::Found::meetOwn(const ModelKit::Layer& layer) {
    horizontal.meetOwn(layer, drawnCount, Axis::horizontal);
    vertical.meetOwn(layer, drawnCount, Axis::vertical);
    ++drawnCount;
}

void DrawnBounds::Found::meetBelow(const Found& below, platform::Point place) {
    horizontal.meetBelow(below.horizontal, place.x, drawnCount, Axis::horizontal);
    vertical.meetBelow(below.vertical, place.y, drawnCount, Axis::vertical);
    drawnCount += below.drawnCount;
}

Rect DrawnBounds::integralBelow(const ModelKit::Layer& group) {
    const auto* kind = group.groupKind();
    if (!kind) {
        return Rect::make(0, 0, 0, 0);
    }
    auto found = joined(kind->layers);
    Rect bounds = Rect::make(0, 0, 0, 0);
    if (found.drawnCount > 0) {
        auto horizontal = found.horizontal.wholeEdges(group, Axis::horizontal, found.drawnCount);
        auto vertical = horizontal ? found.vertical.wholeEdges(group, Axis::vertical, found.drawnCount) : std::nullopt;
        if (vertical) {
            bounds = Rect::make(horizontal->low, vertical->low, horizontal->high - horizontal->low,
                                vertical->high - vertical->low);
        } else {
            bounds = walkedIntegralBounds(kind->layers);
            ++walkedGroups_;
        }
    }
    keptBelow_.insert_or_assign(&group, std::move(found));
    return bounds;
}

void DrawnBounds::reset() {
    keptBelow_.clear();
}

// What the layers draw, from what each draws itself and what was kept for each group among them.
DrawnBounds::Found DrawnBounds::joined(const Layers& layers) {
    Found found;
    for (const auto& layer : layers) {
        auto meetFrame = [&] {
            if (isPerceivable(*layer)) {
                found.meetOwn(*layer);
            }
        };
        if (const auto* group = layer->groupKind()) {
            group->inDrawOrder(meetFrame, [&] { found.meetBelow(takeBelow(*layer), layer->frame.origin); });
        } else {
            meetFrame();
        }
    }
    return found;
}

// Each group is held by one group, which takes what was kept for it once; a group for which nothing is kept is
// looked at again through its layers.
DrawnBounds::Found DrawnBounds::takeBelow(const ModelKit::Layer& group) {
    if (auto kept = keptBelow_.extract(&group)) {
        return std::move(kept.mapped());
    }
    return joined(group.groupKind()->layers);
}

} // namespace QuarvelKit
