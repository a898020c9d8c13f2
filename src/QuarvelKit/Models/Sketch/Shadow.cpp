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

namespace {
// Sketch marks inner shadows by their class; older documents by a flag on a plain shadow.
Shadow::Kind decodeKind(const platform::json::KeyedDecodingContainer& keys) {
    if (keys.decode<ShadowClass>(Shadow::CodingKeys::className) == ShadowClass::innerShadow) {
        return Shadow::Kind::inner;
    }
    bool isInnerShadow = keys.decodeIfPresent<bool>(Shadow::CodingKeys::isInnerShadow).value_or(false);
    return isInnerShadow ? Shadow::Kind::inner : Shadow::Kind::outer;
}
} // namespace

Shadow Shadow::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Shadow shadow;
    shadow.kind = decodeKind(keys);
    shadow.isEnabled = keys.decodeFlag(CodingKeys::isEnabled);
    shadow.x = keys.decode<double>(CodingKeys::x);
    shadow.y = keys.decode<double>(CodingKeys::y);
    shadow.blurRadius = keys.decode<double>(CodingKeys::blurRadius);
    shadow.spread = keys.decode<double>(CodingKeys::spread);
    shadow.color = keys.decode<Color>(CodingKeys::color);
    return shadow;
}

} // namespace QuarvelKit
