#include "ModelKit/Partial/BarrelTextStylePartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The container's own keys are read before the text style's, from the same object.
BarrelTextStyle::Partial BarrelTextStyle::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader ownFields(decoder);
    Partial partial;
    partial.identifier_ = ownFields.optional<Identifier>(BarrelTextStyleCodingKeys::identifier);
    partial.name_ = ownFields.optional<std::string>(BarrelTextStyleCodingKeys::name);
    PartialReader textStyleFields(decoder);
    partial.color_ = textStyleFields.optional<std::shared_ptr<Color>>(TextStyle::CodingKeys::color);
    return partial;
}

} // namespace ModelKit
