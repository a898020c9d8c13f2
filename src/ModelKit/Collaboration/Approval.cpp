/*
 * Builds approvals and their notes, either from given values or from JSON. Both decoders read
 * every key into locals first and then pass them to the matching make function, so a key that
 * fails to decode leaves no half-filled object behind. The links to the grouping screen and
 * project are not touched here and start out empty.
 */
#include "ModelKit/Collaboration/Approval.hpp"

namespace ModelKit {

using platform::json::Decoder;

// The update date comes before the creation date. Both have the same type, so swapped arguments
// would compile and go unnoticed.
std::shared_ptr<Approval::Note> Approval::Note::make(std::string text, platform::Date updateDate,
                                                     platform::Date createDate) {
    std::shared_ptr<Note> note(new Note());
    note->text = std::move(text);
    note->updateDate = updateDate;
    note->createDate = createDate;
    return note;
}

std::shared_ptr<Approval::Note> Approval::Note::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto text = keys.decode<std::string>(CodingKeys::text);
    auto updateDate = keys.decode<platform::Date>(CodingKeys::updateDate);
    auto createDate = keys.decode<platform::Date>(CodingKeys::createDate);
    return make(std::move(text), updateDate, createDate);
}

std::shared_ptr<Approval> Approval::make(Fields fields) {
    // The private constructor rules out std::make_shared, here and for the note.
    std::shared_ptr<Approval> approval(new Approval());
    approval->identifier = std::move(fields.identifier);
    approval->status = fields.status;
    approval->requestedBy = std::move(fields.requestedBy);
    approval->requestedFrom = std::move(fields.requestedFrom);
    approval->note = std::move(fields.note);
    approval->updateDate = fields.updateDate;
    approval->createDate = fields.createDate;
    approval->reviewDate = fields.reviewDate;
    return approval;
}

std::shared_ptr<Approval> Approval::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // An empty status therefore does not mean pending; callers have to handle it as a case of its
    // own.
    auto status = keys.decodeLeniently<Status>(CodingKeys::status);
    // Both users, the note and the review date are optional, so an approval can come out with null
    // pointers for them.
    auto requestedBy = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::requestedBy);
    auto requestedFrom = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::requestedFrom);
    auto note = keys.decodeIfPresent<std::shared_ptr<Note>>(CodingKeys::note);
    auto updateDate = keys.decode<platform::Date>(CodingKeys::updateDate);
    auto createDate = keys.decode<platform::Date>(CodingKeys::createDate);
    auto reviewDate = keys.decodeIfPresent<platform::Date>(CodingKeys::reviewDate);
    // Designated initializers have to follow the order in which Fields declares its members.
    return make({.identifier = std::move(identifier),
                 .status = status,
                 .requestedBy = std::move(requestedBy),
                 .requestedFrom = std::move(requestedFrom),
                 .note = std::move(note),
                 .updateDate = updateDate,
                 .createDate = createDate,
                 .reviewDate = reviewDate});
}

} // namespace ModelKit
