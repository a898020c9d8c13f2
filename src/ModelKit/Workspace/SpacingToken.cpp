/*
 * Builds spacing tokens from given values or from JSON and writes them back, treating the colour
 * as a part that must be there. make checks it on the way in and encode checks it again, since the
 * public field can be reset in between.
 */
#include "ModelKit/Workspace/SpacingToken.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

namespace {
// Shared by make and encode, so both checks name the same type and JSON key.
constexpr RequiredPart colorPart{"SpacingToken", SpacingToken::CodingKeys::color};
} // namespace

std::shared_ptr<SpacingToken> SpacingToken::make(Identifier identifier, std::string name, std::shared_ptr<Color> color,
                                                 double value) {
    // std::make_shared needs a public constructor, so this one asks for a key argument instead of
    // being private.
    auto token = std::make_shared<SpacingToken>(ConstructionKey<SpacingToken>());
    token->identifier = std::move(identifier);
    token->name = std::move(name);
    token->color = givenPart(colorPart, std::move(color));
    token->value = value;
    return token;
}

std::shared_ptr<SpacingToken> SpacingToken::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto token = std::make_shared<SpacingToken>(ConstructionKey<SpacingToken>());
    token->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    token->name = keys.decode<std::string>(CodingKeys::name);
    token->color = keys.decode<std::shared_ptr<Color>>(CodingKeys::color);
    token->value = keys.decode<double>(CodingKeys::value);
    return token;
}

void SpacingToken::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    encodeRequired(keys, colorPart, color);
    keys.encode(CodingKeys::value, value);
}

} // namespace ModelKit
