#include "ModelKit/Partial/ComponentPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The collection's keys and the component's own keys sit side by side in one object.
Component::Partial Component::Partial::decode(const platform::json::Decoder& decoder) {
    Partial partial;
    partial.readVersionCollectionFields(PartialReader(decoder));
    PartialReader componentFields(decoder);
    partial.variant_ = componentFields.optional<std::shared_ptr<Variant>>(ComponentCodingKeys::variant);
    return partial;
}

Component::Variant::Property::Partial
Component::Variant::Property::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Property::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.value_ = fields.optional<std::string>(Keys::value);
    return partial;
}

} // namespace ModelKit
