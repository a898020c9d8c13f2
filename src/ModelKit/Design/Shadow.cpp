/*
 * Creates shadows from values or JSON and writes them back. The colour is the one part checked on
 * both the factory and the encoding path, because the public field can be emptied in between.
 */
#include "ModelKit/Design/Shadow.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

namespace {
// Shared by make and encode, so both report a missing colour under the same type and key.
constexpr RequiredPart colorPart{"Shadow", Shadow::CodingKeys::color};
} // namespace

std::shared_ptr<Shadow> Shadow::make(std::optional<Kind> kind, double x, double y, double blurRadius, double spread,
                                     std::shared_ptr<Color> color) {
    auto shadow = std::make_shared<Shadow>(ConstructionKey<Shadow>());
    shadow->kind = kind;
    shadow->x = x;
    shadow->y = y;
    shadow->blurRadius = blurRadius;
    shadow->spread = spread;
    shadow->color = givenPart(colorPart, std::move(color));
    return shadow;
}

std::shared_ptr<Shadow> Shadow::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto shadow = std::make_shared<Shadow>(ConstructionKey<Shadow>());
    // The kind is optional and read leniently, whereas offsets, blur radius and colour are
    // required.
    shadow->kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    shadow->x = keys.decode<double>(CodingKeys::x);
    shadow->y = keys.decode<double>(CodingKeys::y);
    shadow->blurRadius = keys.decode<double>(CodingKeys::blurRadius);
    shadow->spread = keys.decodeIfPresent<double>(CodingKeys::spread).value_or(0);
    shadow->color = keys.decode<std::shared_ptr<Color>>(CodingKeys::color);
    return shadow;
}

void Shadow::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encode(CodingKeys::x, x);
    keys.encode(CodingKeys::y, y);
    keys.encode(CodingKeys::blurRadius, blurRadius);
    keys.encode(CodingKeys::spread, spread);
    // The colour is checked last, so the other keys have already been written when this fails.
    encodeRequired(keys, colorPart, color);
}

} // namespace ModelKit
