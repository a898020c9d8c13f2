#include "QuarvelKit/Models/Sketch/Style.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <algorithm>

namespace QuarvelKit {

using platform::json::KeyedDecodingContainer;

std::optional<DashPattern> DashPattern::make(const std::vector<double>& dashPattern, std::optional<LineCap> cap) {
    if (dashPattern.empty() || !(dashPattern.front() > 0)) {
        return std::nullopt;
    }
    double dash = dashPattern.front();
    double gap = dashPattern.size() > 1 && dashPattern[1] > 0 ? dashPattern[1] : dash;
    return DashPattern{dash, gap, cap};
}

namespace {
// Documents hold either one "blur" or a "blurs" list, of which only the first element counts.
std::optional<Blur> decodeBlur(const KeyedDecodingContainer& keys) {
    if (auto blur = keys.decodeIfPresent<Blur>(Style::CodingKeys::blur)) {
        return blur;
    }
    auto blurs = childrenIfPresent<Blur>(keys, Style::CodingKeys::blurs);
    if (blurs.empty()) {
        return std::nullopt;
    }
    return blurs.front();
}

// Context settings without an opacity leave the layer opaque, as absent ones do: reading the gap as 0 would hide
// the layer and drop it from the conversion.
void decodeContextSettings(const KeyedDecodingContainer& keys, Style& style) {
    using ContextKeys = Style::ContextSettingsCodingKeys;
    auto contextSettings = nestedObjectIfPresent(keys, Style::CodingKeys::contextSettings);
    if (!contextSettings) {
        return;
    }
    auto opacity = contextSettings->decodeIfPresent<double>(ContextKeys::opacity).value_or(1);
    style.opacity = std::clamp(opacity, 0.0, 1.0);
    style.blendMode = contextSettings->decodeLeniently<BlendMode>(ContextKeys::blendMode);
}

std::optional<std::vector<double>> decodeCornerRadii(const KeyedDecodingContainer& keys) {
    auto corners = nestedObjectIfPresent(keys, Style::CodingKeys::corners);
    if (!corners) {
        return std::nullopt;
    }
    return corners->decodeIfPresent<std::vector<double>>(Style::CornersCodingKeys::radii);
}

void decodeBorderOptions(const KeyedDecodingContainer& keys, Style& style) {
    using BorderKeys = Style::BorderOptionsCodingKeys;
    auto borderOptions = nestedObjectIfPresent(keys, Style::CodingKeys::borderOptions);
    if (!borderOptions) {
        return;
    }
    style.join = borderOptions->decodeLeniently<Style::Join>(BorderKeys::lineJoinStyle);
    auto dashPattern = borderOptions->decodeIfPresent<std::vector<double>>(BorderKeys::dashPattern);
    if (!dashPattern) {
        return;
    }
    auto cap = borderOptions->decodeLeniently<Style::Cap>(BorderKeys::lineCapStyle);
    style.dashPattern = DashPattern::make(*dashPattern, cap);
}
} // namespace

Style Style::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Style style;
    style.fills = childrenIfPresent<Fill>(keys, CodingKeys::fills);
    style.borders = childrenIfPresent<Border>(keys, CodingKeys::borders);
    style.shadows = childrenIfPresent<Shadow>(keys, CodingKeys::shadows);
    style.innerShadows = childrenIfPresent<Shadow>(keys, CodingKeys::innerShadows);
    style.blur = decodeBlur(keys);
    style.textStyle = keys.decodeIfPresent<TextStyle>(CodingKeys::textStyle);
    decodeContextSettings(keys, style);
    style.cornerRadii = decodeCornerRadii(keys);
    decodeBorderOptions(keys, style);
    return style;
}

} // namespace QuarvelKit
