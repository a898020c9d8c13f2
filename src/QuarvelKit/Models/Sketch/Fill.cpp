#include "QuarvelKit/Models/Sketch/Fill.hpp"

#include "QuarvelKit/Models/Sketch/ContextSettings.hpp"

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
using KindKeys = Fill::Kind::CodingKeys;

// The kind of the fill type, read from a fill's own members or from an object holding only the kind's.
template <class Members> Fill::Kind kindOfType(FillType fillType, const Members& members) {
    switch (fillType) {
    case FillType::color:
        return {members.template decode<Color>(KindKeys::color)};
    case FillType::gradient:
        return {members.template decode<Gradient>(KindKeys::gradient)};
    case FillType::pattern:
        return {Fill::Kind::Pattern{}};
    case FillType::noise:
        return {Fill::Kind::Noise{}};
    }
    members.container().failDataCorrupted(KindKeys::fillType, "Unknown fill type");
}

template <class Members> Fill::Kind decodeKind(const Members& members) {
    return kindOfType(members.template decode<FillType>(KindKeys::fillType), members);
}

template <class Members> std::optional<Fill::Kind> decodeKindLeniently(const Members& members) {
    // Fill types that name no kind are common enough to be told without raising an error for each.
    const auto& fillTypeValue = members[KindKeys::fillType];
    auto fillType = fillTypeValue ? platform::json::Coding<FillType>::decodeIfReadable(*fillTypeValue) : std::nullopt;
    if (!fillType) {
        return std::nullopt;
    }
    try {
        return kindOfType(*fillType, members);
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
    static constexpr platform::json::KeySet kindKeys{CodingKeys::fillType, CodingKeys::color, CodingKeys::gradient};
    return decodeKind(decoder.container().members<kindKeys>());
}

Fill Fill::decode(const Decoder& decoder) { return decode(decoder.container().members<memberKeys>()); }

Fill Fill::decode(const Members& members) {
    Fill fill;
    fill.isEnabled = members.decodeFlag(CodingKeys::isEnabled);
    fill.kind = decodeKindLeniently(members);
    auto contextSettings = ContextSettings::decodeIfPresent(members[CodingKeys::contextSettings]);
    if (!contextSettings) {
        fill.blendMode = BlendMode::normal;
        return fill;
    }
    fill.opacity = contextSettings->opacity;
    fill.blendMode = contextSettings->blendMode;
    fill.layeringKind = decodeLayeringKind(members.container(), members[CodingKeys::layeringKind]);
    return fill;
}

} // namespace QuarvelKit
