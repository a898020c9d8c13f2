#include "QuarvelKit/Converter/RenderBounds.hpp"

#include "ModelKit/Design/Layer.hpp"

namespace QuarvelKit {

platform::Rect integralBounds(std::span<const std::shared_ptr<ModelKit::Layer>> layers) {
    if (layers.empty()) {
        return platform::Rect::make(0, 0, 0, 0);
    }
    auto bounds = layers.front()->absoluteFrame();
    for (const auto& layer : layers.subspan(1)) {
        bounds = bounds.unionWith(layer->absoluteFrame());
    }
    return bounds.integral();
}

std::optional<platform::Rect> renderFrame(const platform::Rect& frame, const platform::Rect& descendantBounds) {
    auto bounds = descendantBounds.offsetBy(frame.origin.x, frame.origin.y);
    if (frame.contains(bounds)) {
        return std::nullopt;
    }
    return frame.unionWith(bounds);
}

} // namespace QuarvelKit
