#include "ModelKit/Partial/DotPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The note's keys and the dot's own keys sit side by side in one object; the node is read after the comments,
// so a bad comment is the failure reported when both are bad.
Dot::Partial Dot::Partial::decode(const platform::json::Decoder& decoder) {
    using NoteKeys = Note::CodingKeys;
    PartialReader noteFields(decoder);
    Partial partial;
    partial.identifier_ = noteFields.optional<Identifier>(NoteKeys::identifier);
    partial.creator_ = noteFields.optional<User::Partial>(NoteKeys::creator, NoteKeys::createdBy);
    partial.x_ = noteFields.optional<double>(NoteKeys::x);
    partial.y_ = noteFields.optional<double>(NoteKeys::y);
    PartialReader dotFields(decoder);
    partial.status_ = dotFields.lenient<Status>(DotCodingKeys::status);
    partial.name_ = dotFields.optional<std::string>(DotCodingKeys::name);
    partial.color_ = dotFields.optional<std::shared_ptr<Color>>(DotCodingKeys::color);
    partial.comments_ = dotFields.optional<std::vector<Comment::Partial>>(DotCodingKeys::comments);
    partial.nodeIdentifier_ = noteFields.optional<Identifier>(NoteKeys::nodeIdentifier);
    return partial;
}

} // namespace ModelKit
