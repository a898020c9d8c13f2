/*
 * Builds annotations from field values or from JSON, and writes them back. Decoding fills an empty
 * object in place, so that the annotation's own keys and the inherited note keys can be read from
 * one decoder. Encoding is narrower than decoding: an encoded annotation lacks the dates that
 * decoding asks for, so its output alone does not make an annotation again.
 */
#include "ModelKit/Collaboration/Annotation.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

Annotation::Annotation(Identifier identifier, std::optional<Identifier> kindIdentifier, std::string text, double x,
                       double y, std::shared_ptr<User> creator, platform::Date createDate, platform::Date updateDate)
    : Note(std::move(identifier), x, y, std::move(creator)), kindIdentifier(std::move(kindIdentifier)),
      text(std::move(text)), createDate(createDate), updateDate(updateDate) {}

std::shared_ptr<Annotation> Annotation::make(Fields fields) {
    return std::shared_ptr<Annotation>(new Annotation(std::move(fields.identifier), std::move(fields.kindIdentifier), std::move(fields.text),
                                                      fields.x, fields.y, std::move(fields.creator), fields.createDate, fields.updateDate));
}

std::shared_ptr<Annotation> Annotation::decode(const Decoder& decoder) {
    // The constructor is protected, so std::make_shared could not call it; the object is created
    // here and handed to the pointer at once.
    std::shared_ptr<Annotation> annotation(new Annotation());
    annotation->decodeAnnotationKeys(decoder);
    return annotation;
}

void Annotation::decodeAnnotationKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    // The kind may be missing, unlike the text and both dates.
    kindIdentifier = keys.decodeIfPresent<Identifier>(AnnotationCodingKeys::kindIdentifier);
    text = keys.decode<std::string>(AnnotationCodingKeys::text);
    createDate = keys.decode<platform::Date>(AnnotationCodingKeys::createDate);
    updateDate = keys.decode<platform::Date>(AnnotationCodingKeys::updateDate);
    decodeNoteKeys(decoder);
}

void Annotation::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, AnnotationCodingKeys::kindIdentifier, kindIdentifier);
    keys.encode(AnnotationCodingKeys::text, text);
    Note::encode(encoder);
}

} // namespace ModelKit
