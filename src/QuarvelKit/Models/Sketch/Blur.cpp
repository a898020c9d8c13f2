#include "QuarvelKit/Models/Sketch/Blur.hpp"


namespace QuarvelKit {

Blur Blur::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet<3> members{{CodingKeys::isEnabled, CodingKeys::radius, CodingKeys::kind}};
    auto keys = decoder.container();
    auto [isEnabled, radius, kind] = keys.decoders(members);
    Blur blur;
    blur.isEnabled = keys.decoder(isEnabled, CodingKeys::isEnabled).decodeFlag();
    blur.radius = keys.decode<double>(radius, CodingKeys::radius);
    blur.kind = keys.decodeLeniently<Kind>(kind);
    return blur;
}

} // namespace QuarvelKit
