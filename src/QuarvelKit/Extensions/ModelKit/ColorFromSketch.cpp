/*
 * Turns Sketch colours, whose channels run from 0 to 1, into design colours. Both entry points
 * settle the source identifier and the name first and then meet in one helper, which scales the
 * channels and takes the colour's own identifier from the options.
 */
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <algorithm>
#include <cmath>

namespace QuarvelKit {

namespace {

constexpr double channelScale = 255;

// Scales by 1000, rounds and scales back: 0.12345 becomes 123.45, then 123, then 0.123.
double threeDecimals(double value) {
    return std::round(value * 1000) / 1000;
}

double channel(double value, QuarvelOptions options) {
    double scaled = std::clamp(value * channelScale, 0.0, channelScale);
    return options.contains(QuarvelOptions::roundColors) ? std::round(scaled) : threeDecimals(scaled);
}

double alpha(double value) {
    return threeDecimals(std::clamp(value, 0.0, 1.0));
}

std::optional<ModelKit::Identifier> nonEmptyIdentifier(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return ModelKit::Identifier(*text);
}

std::optional<platform::SharedText> nonEmptyText(const std::optional<platform::SharedText>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

std::shared_ptr<ModelKit::Color> scaledColor(std::optional<ModelKit::Identifier> sourceIdentifier,
                                             std::optional<platform::SharedText> name, const Color& color,
                                             QuarvelOptions options) {
    return ModelKit::Color::make({.identifier = options.localIdentifier(),
                                  .sourceIdentifier = std::move(sourceIdentifier),
                                  .name = std::move(name),
                                  .red = channel(color.red, options),
                                  .green = channel(color.green, options),
                                  .blue = channel(color.blue, options),
                                  .alpha = alpha(color.alpha)});
}

} // namespace

std::shared_ptr<ModelKit::Color> makeColor(const std::optional<std::string>& sourceIdentifier,
                                           const std::optional<platform::SharedText>& name, const Color& color,
                                           QuarvelOptions options) {
    auto chosenName = nonEmptyText(name);
    // The two fallbacks differ: an empty identifier argument still hides the colour's own and
    // yields none, while an empty name argument lets the colour's name through.
    return scaledColor(nonEmptyIdentifier(sourceIdentifier ? sourceIdentifier : color.sourceIdentifier),
                       chosenName ? chosenName : nonEmptyText(color.name), color, options);
}

std::shared_ptr<ModelKit::Color> makeColor(const Color& color, QuarvelOptions options) {
    return scaledColor(nonEmptyIdentifier(color.sourceIdentifier), nonEmptyText(color.name), color, options);
}

} // namespace QuarvelKit
