/*
 * Makes, reads and writes tags. decode collects its values in locals and hands them to make, so a
 * tag is filled in at one place whichever way it is created. The link to a tag group is left unset
 * by both.
 */
#include "ModelKit/Workspace/Tag.hpp"

namespace ModelKit {

std::shared_ptr<Tag> Tag::make(Identifier identifier, std::string name, std::optional<std::string> order,
                               std::shared_ptr<Color> color) {
    std::shared_ptr<Tag> tag(new Tag());
    tag->identifier = std::move(identifier);
    tag->name = std::move(name);
    tag->order = std::move(order);
    tag->color = std::move(color);
    return tag;
}

std::shared_ptr<Tag> Tag::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto order = keys.decodeIfPresent<std::string>(CodingKeys::order);
    // Unlike a spacing token's colour, this one may be missing: make takes a null pointer without
    // a check, and encode treats the key as optional.
    auto color = keys.decodeIfPresent<std::shared_ptr<Color>>(CodingKeys::color);
    return make(std::move(identifier), std::move(name), std::move(order), std::move(color));
}

void Tag::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::order, order);
    keys.encodeIfPresent(CodingKeys::color, color);
}

} // namespace ModelKit
