#include "QuarvelKit/Models/Sketch/Fill.hpp"

#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <algorithm>

namespace {
// The "fillType" integers; 2 and 3 name no fill type.
enum class FillType { color, gradient, pattern, noise };
} // namespace

template <>
inline constexpr auto platform::json::rawValues<FillType> = platform::json::integerRawValues<FillType>({
    {FillType::color, 0},
    {FillType::gradient, 1},
    {FillType::pattern, 4},
    {FillType::noise, 5},
});

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

Fill::Kind Fill::Kind::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    switch (keys.decode<FillType>(CodingKeys::fillType)) {
    case FillType::color:
        return {keys.decode<Color>(CodingKeys::color)};
    case FillType::gradient:
        return {keys.decode<Gradient>(CodingKeys::gradient)};
    case FillType::pattern:
        return {Pattern{}};
    case FillType::noise:
        return {Noise{}};
    }
    decoder.failDataCorrupted("Unknown fill type");
}

namespace {
std::optional<Fill::Kind> decodeKindLeniently(const Decoder& decoder) {
    try {
        return Fill::Kind::decode(decoder);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// Present but unreadable layering types count as the default layering.
std::optional<Fill::LayeringKind> decodeLayeringKind(const KeyedDecodingContainer& keys) {
    if (keys.isAbsent(Fill::CodingKeys::layeringKind)) {
        return std::nullopt;
    }
    return keys.decodeLeniently<Fill::LayeringKind>(Fill::CodingKeys::layeringKind)
        .value_or(Fill::LayeringKind::default_);
}
} // namespace

Fill Fill::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Fill fill;
    fill.isEnabled = keys.decodeFlag(CodingKeys::isEnabled);
    fill.kind = decodeKindLeniently(decoder);
    auto contextSettings = nestedObjectIfPresent(keys, CodingKeys::contextSettings);
    if (!contextSettings) {
        fill.blendMode = BlendMode::normal;
        return fill;
    }
    auto opacity = contextSettings->decodeIfPresent<double>(ContextSettingsCodingKeys::opacity);
    fill.opacity = std::clamp(opacity.value_or(1.0), 0.0, 1.0);
    fill.blendMode = contextSettings->decodeLeniently<BlendMode>(ContextSettingsCodingKeys::blendMode);
    fill.layeringKind = decodeLayeringKind(keys);
    return fill;
}

} // namespace QuarvelKit
