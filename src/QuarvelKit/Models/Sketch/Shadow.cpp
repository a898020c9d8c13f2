#include "QuarvelKit/Models/Sketch/Shadow.hpp"

namespace {
enum class ShadowClass { shadow, innerShadow };
} // namespace

template <>
inline constexpr auto platform::json::rawValues<ShadowClass> = platform::json::stringRawValues<ShadowClass>({
    {ShadowClass::shadow, "shadow"},
    {ShadowClass::innerShadow, "innerShadow"},
});

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {
// Sketch marks inner shadows by their class; older documents by a flag on a plain shadow.
Shadow::Kind decodeKind(const KeyedDecodingContainer& keys, const platform::json::Found& className,
                        const platform::json::Found& isInnerShadow) {
    if (keys.decode<ShadowClass>(className, Shadow::CodingKeys::className) == ShadowClass::innerShadow) {
        return Shadow::Kind::inner;
    }
    return keys.decodeIfPresent<bool>(isInnerShadow).value_or(false) ? Shadow::Kind::inner : Shadow::Kind::outer;
}
} // namespace

Shadow Shadow::decode(const Decoder& decoder) {
    static constexpr platform::json::KeySet<8> members{{CodingKeys::className, CodingKeys::isInnerShadow,
                                                        CodingKeys::isEnabled, CodingKeys::x, CodingKeys::y,
                                                        CodingKeys::blurRadius, CodingKeys::spread, CodingKeys::color}};
    auto keys = decoder.container();
    auto [className, isInnerShadow, isEnabled, x, y, blurRadius, spread, color] = keys.decoders(members);
    Shadow shadow;
    shadow.kind = decodeKind(keys, className, isInnerShadow);
    shadow.isEnabled = keys.decoder(isEnabled, CodingKeys::isEnabled).decodeFlag();
    shadow.x = keys.decode<double>(x, CodingKeys::x);
    shadow.y = keys.decode<double>(y, CodingKeys::y);
    shadow.blurRadius = keys.decode<double>(blurRadius, CodingKeys::blurRadius);
    shadow.spread = keys.decode<double>(spread, CodingKeys::spread);
    shadow.color = keys.decode<Color>(color, CodingKeys::color);
    return shadow;
}

} // namespace QuarvelKit
