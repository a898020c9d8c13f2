#include "QuarvelKit/Models/Sketch/Blur.hpp"

namespace QuarvelKit {

Blur Blur::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Blur blur;
    blur.isEnabled = keys.decodeFlag(CodingKeys::isEnabled);
    blur.radius = keys.decode<double>(CodingKeys::radius);
    blur.kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    return blur;
}

} // namespace QuarvelKit
