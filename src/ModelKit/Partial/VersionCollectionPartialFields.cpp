/*
 * Fills the collection fields that derived payloads share, using the reader the caller hands in.
 */
#include "ModelKit/Partial/VersionCollectionPartialFields.hpp"

#include "ModelKit/Design/VersionCollection.hpp"

namespace ModelKit {

// The fields are private, so a derived payload can set them only by calling this.
void VersionCollectionPartialFields::readVersionCollectionFields(const PartialReader& collectionFields) {
    using Keys = VersionCollection::CodingKeys;
    identifier_ = collectionFields.optional<Identifier>(Keys::identifier);
    name_ = collectionFields.optional<std::string>(Keys::name);
    description_ = collectionFields.optional<std::string>(Keys::description);
    latestVersion_ = collectionFields.optional<std::shared_ptr<Version>>(Keys::latestVersion);
}

} // namespace ModelKit
