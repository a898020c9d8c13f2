/*
 * Converts a gradient by mapping its stops one by one and copying its geometry. Each stop goes
 * through makeColor, so its colour follows the same clamping and rounding as a plain fill.
 */
#include "QuarvelKit/Extensions/ModelKit/GradientFromSketch.hpp"

#include "QuarvelKit/Extensions/Foundation/CasePosition.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <optional>
#include <vector>

namespace QuarvelKit {

std::shared_ptr<ModelKit::Gradient> makeGradient(const Gradient& gradient, QuarvelOptions options) {
    std::vector<std::shared_ptr<ModelKit::Gradient::Stop>> stops;
    stops.reserve(gradient.stops.size());
    for (const auto& stop : gradient.stops) {
        stops.push_back(
            ModelKit::Gradient::Stop::make(stop.position, makeColor(stop.color, options)));
    }
    // The kind may be absent, and stays absent; a present one relies on both enumerations having
    // the same order.
    std::optional<ModelKit::Gradient::Kind> kind;
    if (gradient.kind) {
        kind = caseAtSamePosition<ModelKit::Gradient::Kind>(*gradient.kind);
    }
    return ModelKit::Gradient::make({.kind = kind,
                                     .from = gradient.from,
                                     .to = gradient.to,
                                     .stops = std::move(stops),
                                     .aspectRatio = gradient.aspectRatio});
}

} // namespace QuarvelKit
