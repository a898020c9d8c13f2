/*
 * Builds an annotation's partial from one JSON object in two passes, the note's fields first and
 * then the annotation's own, each field landing in its own optional.
 */
#include "ModelKit/Partial/AnnotationPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The note's keys and the annotation's own keys sit side by side in one object.
Annotation::Partial Annotation::Partial::decode(const platform::json::Decoder& decoder) {
    using NoteKeys = Note::CodingKeys;
    PartialReader noteFields(decoder);
    Partial partial;
    partial.identifier_ = noteFields.optional<Identifier>(NoteKeys::identifier);
    partial.x_ = noteFields.optional<double>(NoteKeys::x);
    partial.y_ = noteFields.optional<double>(NoteKeys::y);
    partial.creator_ = noteFields.optional<User::Partial>(NoteKeys::creator);
    // A second reader on the same decoder, since both sets of keys belong to one object; nesting
    // either set under a key of its own would change the format read here.
    PartialReader annotationFields(decoder);
    partial.kindIdentifier_ = annotationFields.optional<Identifier>(AnnotationCodingKeys::kindIdentifier);
    partial.text_ = annotationFields.optional<std::string>(AnnotationCodingKeys::text);
    partial.createDate_ = annotationFields.optional<platform::Date>(AnnotationCodingKeys::createDate);
    partial.updateDate_ = annotationFields.optional<platform::Date>(AnnotationCodingKeys::updateDate);
    return partial;
}

} // namespace ModelKit
