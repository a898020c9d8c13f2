/*
 * Reads a blur from its object, looking its keys up together. The radius must be a number, but an
 * unreadable kind is merely left empty.
 */
#include "QuarvelKit/Models/Sketch/Blur.hpp"


namespace QuarvelKit {

Blur Blur::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet blurKeys{CodingKeys::isEnabled, CodingKeys::radius, CodingKeys::kind};
    auto members = decoder.container().members<blurKeys>();
    Blur blur;
    blur.isEnabled = members.decodeFlag(CodingKeys::isEnabled);
    blur.radius = members.decode<double>(CodingKeys::radius);
    blur.kind = members.decodeLeniently<Kind>(CodingKeys::kind);
    return blur;
}

} // namespace QuarvelKit
