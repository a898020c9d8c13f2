/*
 * Fills the shared container fields from a reader the caller has already opened, in two separate
 * steps.
 */
#include "ModelKit/Partial/BarrelPartialFields.hpp"

namespace ModelKit {

void BarrelPartialFields::readBarrelFields(const PartialReader& barrelFields) {
    using Keys = Barrel::CodingKeys;
    identifier_ = barrelFields.optional<Identifier>(Keys::identifier);
    name_ = barrelFields.optional<std::string>(Keys::name);
    description_ = barrelFields.optional<std::string>(Keys::description);
    // An unknown status leaves the field empty, while a malformed date just below fails the
    // payload.
    status_ = barrelFields.lenient<Barrel::Status>(Keys::status);
    createDate_ = barrelFields.optional<platform::Date>(Keys::createDate);
    updateDate_ = barrelFields.optional<platform::Date>(Keys::updateDate);
    densityScale_ = barrelFields.lenient<double>(Keys::densityScale);
    members_ = barrelFields.optional<std::vector<BarrelMember::Partial>>(Keys::members);
    thumbnailURL_ = barrelFields.optional<platform::Url>(Keys::thumbnailURL);
}

// Separate from readBarrelFields so that a bad limit is reported only after the caller's own keys
// were read.
void BarrelPartialFields::readMaxMemberCount(const PartialReader& barrelFields) {
    maxMemberCount_ = barrelFields.optional<std::int64_t>(Barrel::CodingKeys::maxMemberCount);
}

} // namespace ModelKit
