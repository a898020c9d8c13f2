/*
 * Builds a colour and converts it to and from JSON. The identifier is read but not written, so a
 * colour that is encoded and decoded again gets a new local one, while its source identifier is
 * passed on for writing.
 */
#include "ModelKit/Design/Color.hpp"

namespace ModelKit {

std::shared_ptr<Color> Color::make(Fields fields) {
    auto color = std::make_shared<Color>();
    color->identifier = std::move(fields.identifier);
    color->sourceIdentifier = std::move(fields.sourceIdentifier);
    color->name = std::move(fields.name);
    color->red = fields.red;
    color->green = fields.green;
    color->blue = fields.blue;
    color->alpha = fields.alpha;
    color->variableInfo = std::move(fields.variableInfo);
    return color;
}

std::shared_ptr<Color> Color::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto color = std::make_shared<Color>();
    auto identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    // A colour without "_id" is accepted, and decoding it twice gives two colours with different
    // identifiers.
    color->identifier = identifier ? std::move(*identifier) : Identifier::local();
    color->sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    color->name = keys.decodeIfPresent<platform::SharedText>(CodingKeys::name);
    // An empty name counts as no name, so input with "name": "" is written back without the key.
    // make does not do this and keeps an empty name as given.
    if (color->name && color->name->empty()) {
        color->name.reset();
    }
    color->red = keys.decode<double>(CodingKeys::red);
    color->green = keys.decode<double>(CodingKeys::green);
    color->blue = keys.decode<double>(CodingKeys::blue);
    // All four components are mandatory; a missing alpha is not taken as opaque.
    color->alpha = keys.decode<double>(CodingKeys::alpha);
    color->variableInfo = keys.decodeIfPresent<std::shared_ptr<VariableInfo>>(CodingKeys::variableInfo);
    return color;
}

void Color::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encodeIfPresent(CodingKeys::name, name);
    keys.encode(CodingKeys::red, red);
    keys.encode(CodingKeys::green, green);
    keys.encode(CodingKeys::blue, blue);
    keys.encode(CodingKeys::alpha, alpha);
    keys.encodeIfPresent(CodingKeys::variableInfo, variableInfo);
}

} // namespace ModelKit
