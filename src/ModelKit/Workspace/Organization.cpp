/*
 * Builds organizations, their sections and the sections' links, from given values or from JSON,
 * and writes them back as JSON. While decoding, the organization reads its list of sections and
 * each section reads its links, so a section is complete before the organization takes it. Both
 * factories then pass the list through `setSections`, which links the sections to their
 * organization. That reference is not part of the JSON, so it has to be restored after each
 * decode. Later changes to the list go through `setSections` or `modifySections` for the same
 * reason.
 */
#include "ModelKit/Workspace/Organization.hpp"

namespace ModelKit {

using platform::Date;
using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<Organization::Section::Link> Organization::Section::Link::make(Identifier identifier, std::string name,
                                                                               Url url) {
    // The constructor is private, which rules out `std::make_shared`; the object is created here
    // and handed to the pointer directly.
    return std::shared_ptr<Link>(new Link(std::move(identifier), std::move(name), std::move(url)));
}

std::shared_ptr<Organization::Section::Link> Organization::Section::Link::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Identifier and name are read in statements of their own because C++ does not fix the order
    // in which function arguments are evaluated. With a single read left inside the call, the keys
    // are read in a set order: identifier, title, address.
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    return make(std::move(identifier), std::move(name), keys.decode<Url>(CodingKeys::url));
}

void Organization::Section::Link::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::url, url);
}

std::shared_ptr<Organization::Section> Organization::Section::make(Identifier identifier, std::string name,
                                                                   std::optional<std::string> description,
                                                                   std::vector<std::shared_ptr<Link>> links,
                                                                   std::vector<Identifier> projectIdentifiers) {
    std::shared_ptr<Section> section(new Section());
    section->identifier = std::move(identifier);
    section->name = std::move(name);
    section->description = std::move(description);
    // Moves the list but not the links themselves: they are shared objects, so a caller that kept
    // a pointer to one sees later changes to it here too.
    section->links = std::move(links);
    section->projectIdentifiers = std::move(projectIdentifiers);
    return section;
}

std::shared_ptr<Organization::Section> Organization::Section::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Section> section(new Section());
    section->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    section->name = keys.decode<std::string>(CodingKeys::name);
    section->description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    // Links and projects are required but may be empty, unlike the description, which may be
    // missing. The reference to the organization stays empty until an organization takes the
    // section.
    section->links = keys.decode<std::vector<std::shared_ptr<Link>>>(CodingKeys::links);
    section->projectIdentifiers = keys.decode<std::vector<Identifier>>(CodingKeys::projectIdentifiers);
    return section;
}

void Organization::Section::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // A section writes its own identifier, and so does a link, whereas the organization around
    // them leaves its identifier out.
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::description, description);
    keys.encode(CodingKeys::links, links);
    keys.encode(CodingKeys::projectIdentifiers, projectIdentifiers);
}

std::shared_ptr<Organization> Organization::make(Fields fields) {
    std::shared_ptr<Organization> organization(new Organization());
    organization->identifier = std::move(fields.identifier);
    organization->status = fields.status;
    organization->name = std::move(fields.name);
    organization->noteKinds = std::move(fields.noteKinds);
    organization->logoURL = std::move(fields.logoURL);
    organization->planIdentifier = std::move(fields.planIdentifier);
    organization->subscriptionStatus = fields.subscriptionStatus;
    organization->willSubscriptionCancelAtPeriodEnd = fields.willSubscriptionCancelAtPeriodEnd;
    organization->subscriptionCancellationDate = fields.subscriptionCancellationDate;
    organization->singleSignOn = std::move(fields.singleSignOn);
    organization->workflowStatuses = std::move(fields.workflowStatuses);
    organization->minRoleForMemberManagement = fields.minRoleForMemberManagement;
    organization->sectionIdentifiers = std::move(fields.sectionIdentifiers);
    organization->trialEndDate = fields.trialEndDate;
    organization->freeTrialFrozenExpireDate = fields.freeTrialFrozenExpireDate;
    organization->freeTrialStatus = fields.freeTrialStatus;
    // Uses the setter so that the sections get their back-reference. The organization must already
    // be owned by a `shared_ptr` at this point, as `enable_shared_from_this` has no owner to refer
    // to before that; this linking could not be done in the constructor.
    organization->setSections(std::move(fields.sections));
    return organization;
}

std::shared_ptr<Organization> Organization::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Organization> organization(new Organization());
    organization->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // A lenient read keeps one unknown value from failing the whole organization. For example, a
    // status of "paused" matches none of the four raw values, so the field stays empty and the
    // remaining keys are still read. `encode` then leaves the key out, and the text received is
    // lost.
    organization->status = keys.decodeLeniently<Status>(CodingKeys::status);
    organization->name = keys.decode<std::string>(CodingKeys::name);
    organization->noteKinds = keys.decodeIfPresent<NoteKinds>(CodingKeys::noteKinds);
    organization->logoURL = keys.decodeIfPresent<Url>(CodingKeys::logoURL);
    organization->planIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::planIdentifier);
    // Decoding is the one way in this class that fills in the project limit; an organization from
    // `make` has none unless it is assigned afterwards.
    organization->projectLimit = keys.decodeIfPresent<std::int64_t>(CodingKeys::projectLimit);
    organization->subscriptionStatus = keys.decodeLeniently<SubscriptionStatus>(CodingKeys::subscriptionStatus);
    organization->willSubscriptionCancelAtPeriodEnd =
        keys.decodeIfPresent<bool>(CodingKeys::willSubscriptionCancelAtPeriodEnd);
    organization->subscriptionCancellationDate = keys.decodeIfPresent<Date>(CodingKeys::subscriptionCancellationDate);
    organization->singleSignOn = keys.decodeLeniently<std::shared_ptr<SingleSignOn>>(CodingKeys::singleSignOn);
    organization->workflowStatuses = keys.decodeIfPresent<WorkflowStatuses>(CodingKeys::workflowStatuses);
    organization->minRoleForMemberManagement =
        keys.decodeLeniently<BarrelMember::Role>(CodingKeys::minRoleForMemberManagement);
    organization->sectionIdentifiers = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::sectionIdentifiers);
    // Absent sections stay distinct from an empty list: the first are left out when encoding, the
    // second is written as an empty array.
    organization->setSections(keys.decodeIfPresent<Sections>(CodingKeys::sections));
    organization->trialEndDate = keys.decodeIfPresent<Date>(CodingKeys::trialEndDate);
    organization->freeTrialFrozenExpireDate = keys.decodeIfPresent<Date>(CodingKeys::freeTrialFrozenExpireDate);
    organization->freeTrialStatus = keys.decodeLeniently<TrialStatus>(CodingKeys::freeTrialStatus);
    return organization;
}

void Organization::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Absent optional values leave no key behind. An organization with only the name "North" gives
    // an object with two keys, the name and a null payment plan.
    keys.encodeIfPresent(CodingKeys::status, status);
    keys.encode(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::noteKinds, noteKinds);
    keys.encodeIfPresent(CodingKeys::logoURL, logoURL);
    // Unlike every other optional key, the plan is always written: null stands for no plan.
    if (planIdentifier) {
        keys.encode(CodingKeys::planIdentifier, *planIdentifier);
    } else {
        keys.encodeNil(CodingKeys::planIdentifier);
    }
    keys.encodeIfPresent(CodingKeys::projectLimit, projectLimit);
    keys.encodeIfPresent(CodingKeys::subscriptionStatus, subscriptionStatus);
    keys.encodeIfPresent(CodingKeys::willSubscriptionCancelAtPeriodEnd, willSubscriptionCancelAtPeriodEnd);
    keys.encodeIfPresent(CodingKeys::subscriptionCancellationDate, subscriptionCancellationDate);
    keys.encodeIfPresent(CodingKeys::singleSignOn, singleSignOn);
    keys.encodeIfPresent(CodingKeys::workflowStatuses, workflowStatuses);
    keys.encodeIfPresent(CodingKeys::minRoleForMemberManagement, minRoleForMemberManagement);
    keys.encodeIfPresent(CodingKeys::sectionIdentifiers, sectionIdentifiers);
    // Reads the list out of its wrapper, so only the sections are coded and not the links back to
    // this organization, which would otherwise form a cycle.
    keys.encodeIfPresent(CodingKeys::sections, sections_.get());
    keys.encodeIfPresent(CodingKeys::trialEndDate, trialEndDate);
    keys.encodeIfPresent(CodingKeys::freeTrialFrozenExpireDate, freeTrialFrozenExpireDate);
    keys.encodeIfPresent(CodingKeys::freeTrialStatus, freeTrialStatus);
}

void Organization::setSections(std::optional<Sections> sections) {
    // Passes the organization along with the list because the wrapper needs the owner to point the
    // sections back to it.
    sections_.assign(*this, std::move(sections));
}

void Organization::modifySections(const std::function<void(std::optional<Sections>&)>& change) {
    // The callback receives the optional itself, so it can edit the list, create one where there
    // was none, or reset it to absent. It must check for a value before touching the elements.
    sections_.modify(*this, change);
}

} // namespace ModelKit
