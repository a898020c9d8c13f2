/*
 * Fills a tag payload from one reader under the full tag's keys, with each field read strictly.
 */
#include "ModelKit/Partial/TagPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Tag::Partial Tag::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Tag::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.order_ = fields.optional<std::string>(Keys::order);
    // Lands in a shared_ptr, so a payload without a color leaves it null.
    partial.color_ = fields.optional<std::shared_ptr<Color>>(Keys::color);
    return partial;
}

} // namespace ModelKit
