/*
 * Builds, reads and writes an annotation tied to a component, adding one identifier to what
 * Annotation already holds and codes. `make` fills every field through the private constructor,
 * while `decode` starts from an empty object and fills it in two passes: its own key, then the
 * keys of the base. `encode` follows the same order.
 */
#include "ModelKit/Collaboration/ComponentAnnotation.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

ComponentAnnotation::ComponentAnnotation(Identifier identifier, std::optional<Identifier> kindIdentifier,
                                         Identifier componentSourceIdentifier, std::string text, double x, double y,
                                         std::shared_ptr<User> creator, platform::Date createDate,
                                         platform::Date updateDate)
    : Annotation(std::move(identifier), std::move(kindIdentifier), std::move(text), x, y, std::move(creator),
                 createDate, updateDate),
      componentSourceIdentifier(std::move(componentSourceIdentifier)) {}

std::shared_ptr<ComponentAnnotation> ComponentAnnotation::make(Fields fields) {
    // The constructors are private, so `std::make_shared` could not reach them; the object is
    // created here and handed straight to its owner.
    return std::shared_ptr<ComponentAnnotation>(
        new ComponentAnnotation(std::move(fields.identifier), std::move(fields.kindIdentifier), std::move(fields.componentSourceIdentifier),
                                std::move(fields.text), fields.x, fields.y, std::move(fields.creator), fields.createDate, fields.updateDate));
}

std::shared_ptr<ComponentAnnotation> ComponentAnnotation::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ComponentAnnotation> annotation(new ComponentAnnotation());
    annotation->componentSourceIdentifier =
        keys.decode<Identifier>(ComponentAnnotationCodingKeys::componentSourceIdentifier);
    // Takes the decoder itself, so the base reads its keys from the same JSON object as the
    // component identifier.
    annotation->decodeAnnotationKeys(decoder);
    return annotation;
}

void ComponentAnnotation::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, ComponentAnnotationCodingKeys::componentSourceIdentifier, componentSourceIdentifier);
    Annotation::encode(encoder);
}

} // namespace ModelKit
