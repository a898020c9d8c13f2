/*
 * Fills a spacing token payload under the full token's keys, strict except for the number.
 */
#include "ModelKit/Partial/SpacingTokenPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

SpacingToken::Partial SpacingToken::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = SpacingToken::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.color_ = fields.optional<std::shared_ptr<Color>>(Keys::color);
    // Lenient, so a text such as "large" leaves value empty while identifier, name and color are
    // kept.
    partial.value_ = fields.lenient<double>(Keys::value);
    return partial;
}

} // namespace ModelKit
