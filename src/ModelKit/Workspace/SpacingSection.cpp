/*
 * Builds spacing sections from given values or from JSON and writes them back. Both ways in fill
 * the plain fields directly but pass the tokens through setTokens, because the token list also
 * maintains each token's pointer to its section. modifyTokens changes the tokens through that same
 * list.
 */
#include "ModelKit/Workspace/SpacingSection.hpp"

namespace ModelKit {

std::shared_ptr<SpacingSection> SpacingSection::make(Identifier identifier, std::string name, std::string description,
                                                     std::optional<Identifier> baseTokenIdentifier, Tokens tokens) {
    // The private constructor is out of reach for std::make_shared, hence the plain new. The
    // shared_ptr has to own the section before setTokens runs, since the tokens refer back to it
    // by weak pointer, and that needs an existing owner.
    std::shared_ptr<SpacingSection> section(new SpacingSection());
    section->identifier = std::move(identifier);
    section->name = std::move(name);
    section->description = std::move(description);
    section->baseTokenIdentifier = std::move(baseTokenIdentifier);
    section->setTokens(std::move(tokens));
    return section;
}

std::shared_ptr<SpacingSection> SpacingSection::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<SpacingSection> section(new SpacingSection());
    section->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    section->name = keys.decode<std::string>(CodingKeys::name);
    section->description = keys.decode<std::string>(CodingKeys::description);
    section->baseTokenIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::baseTokenIdentifier);
    section->setTokens(keys.decode<Tokens>(CodingKeys::tokens));
    return section;
}

void SpacingSection::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::description, description);
    encodeIdentifier(keys, CodingKeys::baseTokenIdentifier, baseTokenIdentifier);
    keys.encode(CodingKeys::tokens, tokens_.get());
}

void SpacingSection::setTokens(Tokens tokens) {
    tokens_.assign(*this, std::move(tokens));
}

void SpacingSection::modifyTokens(const std::function<void(Tokens&)>& change) {
    tokens_.modify(*this, change);
}

} // namespace ModelKit
