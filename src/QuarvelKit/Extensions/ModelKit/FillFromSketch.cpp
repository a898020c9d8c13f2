/*
 * Converts a Sketch fill in two steps: it first sorts out fills that give no paint, then maps the
 * colour or gradient and adds opacity and blend mode. Null is an ordinary result, so callers have
 * to test for it before they store the fill.
 */
#include "QuarvelKit/Extensions/ModelKit/FillFromSketch.hpp"

#include "QuarvelKit/Extensions/ModelKit/BlendModeFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/GradientFromSketch.hpp"

#include <optional>

namespace QuarvelKit {

namespace {

std::optional<ModelKit::Fill::Kind> paintKind(const Fill::Kind& kind, QuarvelOptions options) {
    if (const Color* color = kind.color()) {
        return ModelKit::Fill::Kind::color(makeColor(*color, options));
    }
    if (const Gradient* gradient = kind.gradient()) {
        return ModelKit::Fill::Kind::gradient(makeGradient(*gradient, options));
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<ModelKit::Fill> makeFill(const Fill& fill, QuarvelOptions options) {
    if (!fill.isEnabled || fill.layeringKind == Fill::LayeringKind::tint || !fill.kind) {
        return nullptr;
    }
    auto paint = paintKind(*fill.kind, options);
    if (!paint) {
        return nullptr;
    }
    // A fill without a blend mode passes that absence on instead of turning it into the normal
    // mode.
    std::optional<ModelKit::BlendMode> blendMode;
    if (fill.blendMode) {
        blendMode = makeBlendMode(*fill.blendMode, options);
    }
    return ModelKit::Fill::make(std::move(paint), fill.opacity, blendMode, std::nullopt);
}

} // namespace QuarvelKit
