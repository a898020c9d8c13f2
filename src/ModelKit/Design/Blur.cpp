/*
 * Builds a blur and converts it to and from JSON, where the radius is mandatory and the kind is
 * optional.
 */
#include "ModelKit/Design/Blur.hpp"

namespace ModelKit {

std::shared_ptr<Blur> Blur::make(std::optional<Kind> kind, double radius) {
    auto blur = std::make_shared<Blur>();
    blur->kind = kind;
    blur->radius = radius;
    return blur;
}

std::shared_ptr<Blur> Blur::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto blur = std::make_shared<Blur>();
    // Uses the lenient read, and the result may be empty; encodeIfPresent then leaves "type" out
    // when the blur is written.
    blur->kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    blur->radius = keys.decode<double>(CodingKeys::radius);
    return blur;
}

void Blur::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encode(CodingKeys::radius, radius);
}

} // namespace ModelKit
