#include "ModelKit/Partial/ScreenPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

// The collection's keys and the screen's own keys sit side by side in one object.
Screen::Partial Screen::Partial::decode(const platform::json::Decoder& decoder) {
    using CollectionKeys = VersionCollection::CodingKeys;
    PartialReader collectionFields(decoder);
    Partial partial;
    partial.identifier_ = collectionFields.optional<Identifier>(CollectionKeys::identifier);
    partial.name_ = collectionFields.optional<std::string>(CollectionKeys::name);
    partial.description_ = collectionFields.optional<std::string>(CollectionKeys::description);
    partial.latestVersion_ = collectionFields.optional<std::shared_ptr<Version>>(CollectionKeys::latestVersion);
    PartialReader screenFields(decoder);
    partial.variantGroup_ = screenFields.optional<std::shared_ptr<VariantGroup>>(ScreenCodingKeys::variantGroup);
    return partial;
}

} // namespace ModelKit
