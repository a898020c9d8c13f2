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

namespace {

using platform::json::Found;

// The keys a fill reads, found in one walk over its members.
struct FillMembers {
    Found fillType, color, gradient;
};

Fill::Kind decodeKind(const Decoder& decoder, const KeyedDecodingContainer& keys, const FillMembers& members) {
    using Keys = Fill::Kind::CodingKeys;
    switch (keys.decode<FillType>(members.fillType, Keys::fillType)) {
    case FillType::color:
        return {keys.decode<Color>(members.color, Keys::color)};
    case FillType::gradient:
        return {keys.decode<Gradient>(members.gradient, Keys::gradient)};
    case FillType::pattern:
        return {Fill::Kind::Pattern{}};
    case FillType::noise:
        return {Fill::Kind::Noise{}};
    }
    decoder.failDataCorrupted("Unknown fill type");
}

std::optional<Fill::Kind> decodeKindLeniently(const Decoder& decoder, const KeyedDecodingContainer& keys,
                                              const FillMembers& members) {
    // Fill types that name no kind are common enough to be told without raising an error for each.
    if (!members.fillType || !platform::json::Coding<FillType>::decodeIfReadable(*members.fillType)) {
        return std::nullopt;
    }
    try {
        return decodeKind(decoder, keys, members);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// Present but unreadable layering types count as the default layering.
std::optional<Fill::LayeringKind> decodeLayeringKind(const KeyedDecodingContainer& keys, const Found& layeringKind) {
    if (!layeringKind || layeringKind->decodeNil()) {
        return std::nullopt;
    }
    return keys.decodeLeniently<Fill::LayeringKind>(layeringKind).value_or(Fill::LayeringKind::default_);
}

} // namespace

Fill::Kind Fill::Kind::decode(const Decoder& decoder) {
    static constexpr platform::json::KeySet<3> members{{CodingKeys::fillType, CodingKeys::color, CodingKeys::gradient}};
    auto keys = decoder.container();
    auto [fillType, color, gradient] = keys.decoders(members);
    return decodeKind(decoder, keys, {fillType, color, gradient});
}

Fill Fill::decode(const Decoder& decoder) {
    using KindKeys = Kind::CodingKeys;
    static constexpr platform::json::KeySet<6> members{{CodingKeys::isEnabled, KindKeys::fillType, KindKeys::color,
                                                        KindKeys::gradient, CodingKeys::contextSettings,
                                                        CodingKeys::layeringKind}};
    static constexpr platform::json::KeySet<2> contextSettingsMembers{
        {ContextSettingsCodingKeys::opacity, ContextSettingsCodingKeys::blendMode}};
    auto keys = decoder.container();
    auto [isEnabled, fillType, color, gradient, contextSettingsValue, layeringKind] = keys.decoders(members);
    Fill fill;
    fill.isEnabled = keys.decoder(isEnabled, CodingKeys::isEnabled).decodeFlag();
    fill.kind = decodeKindLeniently(decoder, keys, {fillType, color, gradient});
    auto contextSettings = nestedObjectIfPresent(contextSettingsValue);
    if (!contextSettings) {
        fill.blendMode = BlendMode::normal;
        return fill;
    }
    auto [opacity, blendMode] = contextSettings->decoders(contextSettingsMembers);
    fill.opacity = std::clamp(contextSettings->decodeIfPresent<double>(opacity).value_or(1.0), 0.0, 1.0);
    fill.blendMode = contextSettings->decodeLeniently<BlendMode>(blendMode);
    fill.layeringKind = decodeLayeringKind(keys, layeringKind);
    return fill;
}

} // namespace QuarvelKit
