#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"

#include <algorithm>
#include <cmath>

namespace QuarvelKit {

namespace {

constexpr double channelScale = 255;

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

std::optional<ModelKit::Identifier> chosenSourceIdentifier(const std::optional<std::string>& given,
                                                           const Color& color) {
    const std::optional<std::string>& chosen = given ? given : color.sourceIdentifier;
    if (!chosen || chosen->empty()) {
        return std::nullopt;
    }
    return ModelKit::Identifier(*chosen);
}

std::optional<std::string> chosenName(const std::optional<std::string>& given, const Color& color) {
    if (given && !given->empty()) {
        return given;
    }
    if (color.name && !color.name->empty()) {
        return color.name;
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<ModelKit::Color> makeColor(const std::optional<std::string>& sourceIdentifier,
                                           const std::optional<std::string>& name, const Color& color,
                                           QuarvelOptions options) {
    return ModelKit::Color::make(options.localIdentifier(), chosenSourceIdentifier(sourceIdentifier, color),
                                 chosenName(name, color), channel(color.red, options), channel(color.green, options),
                                 channel(color.blue, options), alpha(color.alpha), nullptr);
}

} // namespace QuarvelKit
