/*
 * Decodes organizations, their sections and section links, each from one object with its own set
 * of keys. The three decoders do not call one another by name: an organization payload here reads
 * no sections, and a section reads its links as full objects. A failing strict read ends the
 * decode, so no half-filled partial is returned.
 */
#include "ModelKit/Partial/OrganizationPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Organization::Partial Organization::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Organization::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.logoURL_ = fields.optional<platform::Url>(Keys::logoURL);
    // An unreadable role gives the same empty field as a missing key, so callers cannot tell the
    // two apart.
    partial.minRoleForMemberManagement_ = fields.lenient<BarrelMember::Role>(Keys::minRoleForMemberManagement);
    partial.planIdentifier_ = fields.optional<std::string>(Keys::planIdentifier);
    partial.status_ = fields.optional<Status>(Keys::status);
    partial.subscriptionStatus_ = fields.lenient<SubscriptionStatus>(Keys::subscriptionStatus);
    // Strict although the subscription status above is lenient: a value that is not a boolean
    // fails the whole organization.
    partial.willSubscriptionCancelAtPeriodEnd_ = fields.optional<bool>(Keys::willSubscriptionCancelAtPeriodEnd);
    partial.subscriptionCancellationDate_ = fields.optional<platform::Date>(Keys::subscriptionCancellationDate);
    partial.trialEndDate_ = fields.optional<platform::Date>(Keys::trialEndDate);
    partial.freeTrialFrozenExpireDate_ = fields.optional<platform::Date>(Keys::freeTrialFrozenExpireDate);
    partial.freeTrialStatus_ = fields.optional<TrialStatus>(Keys::freeTrialStatus);
    return partial;
}

Organization::Section::Partial Organization::Section::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Section::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.description_ = fields.optional<std::string>(Keys::description);
    // Elements are Link objects, not Link::Partial, so what a link must carry is decided by Link's
    // own decoding.
    partial.links_ = fields.optional<std::vector<std::shared_ptr<Link>>>(Keys::links);
    // Holds identifiers only; no project is decoded here.
    partial.projectIdentifiers_ = fields.optional<std::vector<Identifier>>(Keys::projectIdentifiers);
    return partial;
}

Organization::Section::Link::Partial
Organization::Section::Link::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Link::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.url_ = fields.optional<platform::Url>(Keys::url);
    return partial;
}

} // namespace ModelKit
