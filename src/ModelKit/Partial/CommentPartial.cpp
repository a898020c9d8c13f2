/*
 * Decodes a comment from one object, with two accepted keys for the author and for each date.
 */
#include "ModelKit/Partial/CommentPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Comment::Partial Comment::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Comment::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.note_ = fields.optional<std::string>(Keys::note);
    // With author null, createdBy is used; with author present but malformed, decoding fails even
    // if createdBy is good.
    partial.author_ = fields.optional<User::Partial>(Keys::author, Keys::createdBy);
    partial.createDate_ = fields.optional<platform::Date>(Keys::createDate, Keys::createdAt);
    partial.updateDate_ = fields.optional<platform::Date>(Keys::updateDate, Keys::updatedAt);
    return partial;
}

} // namespace ModelKit
