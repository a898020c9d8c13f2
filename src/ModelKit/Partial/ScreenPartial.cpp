#include "ModelKit/Partial/ScreenPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The collection's keys and the screen's own keys sit side by side in one object.
Screen::Partial Screen::Partial::decode(const platform::json::Decoder& decoder) {
    Partial partial;
    partial.readVersionCollectionFields(PartialReader(decoder));
    PartialReader screenFields(decoder);
    partial.variantGroup_ = screenFields.optional<std::shared_ptr<VariantGroup>>(ScreenCodingKeys::variantGroup);
    return partial;
}

} // namespace ModelKit
