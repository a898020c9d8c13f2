/*
 * Fills a spacing section payload from one reader under the full section's own keys.
 */
#include "ModelKit/Partial/SpacingSectionPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

SpacingSection::Partial SpacingSection::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = SpacingSection::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.description_ = fields.optional<std::string>(Keys::description);
    partial.baseTokenIdentifier_ = fields.optional<Identifier>(Keys::baseTokenIdentifier);
    // Read through optional rather than lenient, so a list that cannot be decoded is refused
    // instead of being left empty.
    partial.tokens_ = fields.optional<Tokens>(Keys::tokens);
    return partial;
}

} // namespace ModelKit
