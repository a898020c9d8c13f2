#include "ModelKit/Partial/ComponentAnnotationPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The annotation's levels are read first, then the component annotation's own key from the same object.
ComponentAnnotation::Partial ComponentAnnotation::Partial::decode(const platform::json::Decoder& decoder) {
    Partial partial(Annotation::Partial::decode(decoder));
    PartialReader fields(decoder);
    partial.componentSourceIdentifier_ =
        fields.optional<Identifier>(ComponentAnnotationCodingKeys::componentSourceIdentifier);
    return partial;
}

} // namespace ModelKit
