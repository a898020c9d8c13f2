/*
 * Builds an approval's partial field by field from one JSON object, giving each member the value
 * read under its key.
 */
#include "ModelKit/Partial/ApprovalPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Approval::Partial Approval::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Approval::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.status_ = fields.lenient<Status>(Keys::status);
    // The users and the note land in plain shared pointers, so an absent one is a null pointer,
    // not an empty optional.
    partial.requestedBy_ = fields.optional<std::shared_ptr<User>>(Keys::requestedBy);
    partial.requestedFrom_ = fields.optional<std::shared_ptr<User>>(Keys::requestedFrom);
    partial.note_ = fields.optional<std::shared_ptr<Note>>(Keys::note);
    partial.updateDate_ = fields.optional<platform::Date>(Keys::updateDate);
    partial.createDate_ = fields.optional<platform::Date>(Keys::createDate);
    partial.reviewDate_ = fields.optional<platform::Date>(Keys::reviewDate);
    return partial;
}

} // namespace ModelKit
