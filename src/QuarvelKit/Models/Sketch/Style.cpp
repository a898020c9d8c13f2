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

using platform::json::Found;

// Documents hold either one "blur" or a "blurs" list, of which only the first element counts.
std::optional<Blur> decodeBlur(const KeyedDecodingContainer& keys, const Found& blur, const Found& blurs) {
    if (auto single = keys.decodeIfPresent<Blur>(blur)) {
        return single;
    }
    auto list = childrenIfPresent<Blur>(blurs);
    if (list.empty()) {
        return std::nullopt;
    }
    return list.front();
}

// Context settings without an opacity leave the layer opaque, as absent ones do: reading the gap as 0 would hide
// the layer and drop it from the conversion.
void decodeContextSettings(const Found& value, Style& style) {
    using ContextKeys = Style::ContextSettingsCodingKeys;
    auto contextSettings = nestedObjectIfPresent(value);
    if (!contextSettings) {
        return;
    }
    auto opacity = contextSettings->decodeIfPresent<double>(ContextKeys::opacity).value_or(1);
    style.opacity = std::clamp(opacity, 0.0, 1.0);
    style.blendMode = contextSettings->decodeLeniently<BlendMode>(ContextKeys::blendMode);
}

std::optional<std::vector<double>> decodeCornerRadii(const Found& value) {
    auto corners = nestedObjectIfPresent(value);
    if (!corners) {
        return std::nullopt;
    }
    return corners->decodeIfPresent<std::vector<double>>(Style::CornersCodingKeys::radii);
}

void decodeBorderOptions(const Found& value, Style& style) {
    using BorderKeys = Style::BorderOptionsCodingKeys;
    static constexpr platform::json::KeySet<3> members{
        {BorderKeys::lineJoinStyle, BorderKeys::dashPattern, BorderKeys::lineCapStyle}};
    auto borderOptions = nestedObjectIfPresent(value);
    if (!borderOptions) {
        return;
    }
    auto [lineJoinStyle, dashPatternValue, lineCapStyle] = borderOptions->decoders(members);
    style.join = borderOptions->decodeLeniently<Style::Join>(lineJoinStyle);
    auto dashPattern = borderOptions->decodeIfPresent<std::vector<double>>(dashPatternValue);
    if (!dashPattern) {
        return;
    }
    auto cap = borderOptions->decodeLeniently<Style::Cap>(lineCapStyle);
    style.dashPattern = DashPattern::make(*dashPattern, cap);
}

} // namespace

Style Style::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet<10> members{{CodingKeys::fills, CodingKeys::borders, CodingKeys::shadows,
                                                         CodingKeys::innerShadows, CodingKeys::blur, CodingKeys::blurs,
                                                         CodingKeys::textStyle, CodingKeys::contextSettings,
                                                         CodingKeys::corners, CodingKeys::borderOptions}};
    auto keys = decoder.container();
    auto [fills, borders, shadows, innerShadows, blur, blurs, textStyle, contextSettings, corners, borderOptions] =
        keys.decoders(members);
    Style style;
    style.fills = childrenIfPresent<Fill>(fills);
    style.borders = childrenIfPresent<Border>(borders);
    style.shadows = childrenIfPresent<Shadow>(shadows);
    style.innerShadows = childrenIfPresent<Shadow>(innerShadows);
    style.blur = decodeBlur(keys, blur, blurs);
    style.textStyle = keys.decodeIfPresent<TextStyle>(textStyle);
    decodeContextSettings(contextSettings, style);
    style.cornerRadii = decodeCornerRadii(corners);
    decodeBorderOptions(borderOptions, style);
    return style;
}

} // namespace QuarvelKit
