/*
 * Fills a tag group payload from one reader under the full group's keys; tagsOrderBy is the one
 * field whose unreadable value does not fail the decode.
 */
#include "ModelKit/Partial/TagGroupPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

TagGroup::Partial TagGroup::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = TagGroup::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.order_ = fields.optional<std::string>(Keys::order);
    // Stays empty when the key is missing, so a receiver can tell no change from false.
    partial.shouldShowOnThumbnails_ = fields.optional<bool>(Keys::shouldShowOnThumbnails);
    partial.tagIdentifiers_ = fields.optional<std::vector<Identifier>>(Keys::tagIdentifiers);
    partial.tagsOrderBy_ = fields.lenient<TagsOrderBy>(Keys::tagsOrderBy);
    return partial;
}

} // namespace ModelKit
