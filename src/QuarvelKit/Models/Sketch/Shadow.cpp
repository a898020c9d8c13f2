/*
 * Decodes one shadow object of a layer style. A single lookup over shadowKeys serves both
 * decodeKind, which settles inner or outer, and decode, which copies the remaining members into
 * the Shadow.
 */
#include "QuarvelKit/Models/Sketch/Shadow.hpp"

namespace {
// Declared outside QuarvelKit because the specialisation below names it and must itself stand in a
// namespace enclosing platform::json.
enum class ShadowClass { shadow, innerShadow };
} // namespace

// Has to come before decodeKind, the first code to decode a ShadowClass.
template <>
inline constexpr auto platform::json::rawValues<ShadowClass> = platform::json::stringRawValues<ShadowClass>({
    {ShadowClass::shadow, "shadow"},
    {ShadowClass::innerShadow, "innerShadow"},
});

namespace QuarvelKit {

using platform::json::Decoder;

namespace {

using Keys = Shadow::CodingKeys;

constexpr platform::json::KeySet shadowKeys{Keys::className, Keys::isInnerShadow, Keys::isEnabled, Keys::x,
                                            Keys::y,         Keys::blurRadius,    Keys::spread,    Keys::color};
using Members = platform::json::FoundMembers<shadowKeys>;

// Sketch marks inner shadows by their class; older documents by a flag on a plain shadow.
Shadow::Kind decodeKind(const Members& members) {
    // An innerShadow class settles the kind without a look at the flag.
    if (members.decode<ShadowClass>(Keys::className) == ShadowClass::innerShadow) {
        return Shadow::Kind::inner;
    }
    // A "shadow" class with isInnerShadow true still gives inner; without the flag it gives outer.
    return members.decodeIfPresent<bool>(Keys::isInnerShadow).value_or(false) ? Shadow::Kind::inner
                                                                              : Shadow::Kind::outer;
}

} // namespace

Shadow Shadow::decode(const Decoder& decoder) {
    auto members = decoder.container().members<shadowKeys>();
    Shadow shadow;
    shadow.kind = decodeKind(members);
    shadow.isEnabled = members.decodeFlag(CodingKeys::isEnabled);
    shadow.x = members.decode<double>(CodingKeys::x);
    shadow.y = members.decode<double>(CodingKeys::y);
    shadow.blurRadius = members.decode<double>(CodingKeys::blurRadius);
    shadow.spread = members.decode<double>(CodingKeys::spread);
    shadow.color = members.decode<Color>(CodingKeys::color);
    return shadow;
}

} // namespace QuarvelKit
