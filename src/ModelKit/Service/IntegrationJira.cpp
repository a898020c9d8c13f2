/*
 * Reads and writes the issue tracker part of the integrations. IntegrationJira holds attachments,
 * an attachment may carry details, and the details gather small parts such as status or assignee;
 * each level codes its own keys and leaves nested objects to their types. Failures travel
 * outwards, so a part that lacks a required key fails its details, the attachment and the whole
 * list. Types that own an address take it in their constructor, so decode reads it before building
 * the object. Workspace is coded on its own and is not reached from the decode or encode of
 * IntegrationJira.
 */
#include "ModelKit/Service/IntegrationJira.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"
#include <utility>

namespace ModelKit {

using platform::Date;
using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

using Attachment = IntegrationJira::Attachment;
using Details = Attachment::Details;

// MARK: Details parts

std::shared_ptr<Details::IssueKind> Details::IssueKind::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Just the icon address is kept. Other keys of the issue kind are ignored, so they do not
    // reappear when it is encoded.
    return std::shared_ptr<IssueKind>(new IssueKind(keys.decode<Url>(CodingKeys::iconURL)));
}

void Details::IssueKind::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::iconURL, iconURL);
}

Details::Status::Category Details::Status::Category::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // A category is a plain value filled in place and stored inside its Status, whereas its
    // colours are held by shared pointers.
    Category category;
    category.name = keys.decode<std::string>(CodingKeys::name);
    category.backgroundColor = keys.decode<std::shared_ptr<Color>>(CodingKeys::backgroundColor);
    category.textColor = keys.decode<std::shared_ptr<Color>>(CodingKeys::textColor);
    return category;
}

void Details::Status::Category::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    // Decoding requires both colours, but a shared pointer can still be null in memory. They
    // therefore go through encodeRequired, with the type and key names that identify the field,
    // and not through a plain encode.
    encodeRequired(keys, {"IntegrationJira.Attachment.Details.Status.Category", CodingKeys::backgroundColor},
                   backgroundColor);
    encodeRequired(keys, {"IntegrationJira.Attachment.Details.Status.Category", CodingKeys::textColor}, textColor);
}

std::shared_ptr<Details::Status> Details::Status::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Status> status(new Status());
    status->name = keys.decode<std::string>(CodingKeys::name);
    // Once a status is present its category is required, so a status with just a name fails.
    status->category = keys.decode<Category>(CodingKeys::category);
    return status;
}

void Details::Status::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    keys.encode(CodingKeys::category, category);
}

std::shared_ptr<Details::Assignee> Details::Assignee::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Both values are read first because the constructor takes them. An assignee that lacks both
    // fails on the avatar address.
    auto avatarURL = keys.decode<Url>(CodingKeys::avatarURL);
    auto name = keys.decode<std::string>(CodingKeys::name);
    return std::shared_ptr<Assignee>(new Assignee(std::move(avatarURL), std::move(name)));
}

void Details::Assignee::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::avatarURL, avatarURL);
    keys.encode(CodingKeys::name, name);
}

std::shared_ptr<Details::Priority> Details::Priority::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // The icon is required as well as the name, so a priority without a valid icon address fails
    // instead of loading with its name alone.
    auto iconURL = keys.decode<Url>(CodingKeys::iconURL);
    auto name = keys.decode<std::string>(CodingKeys::name);
    return std::shared_ptr<Priority>(new Priority(std::move(iconURL), std::move(name)));
}

void Details::Priority::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::iconURL, iconURL);
    keys.encode(CodingKeys::name, name);
}

std::shared_ptr<Details::ParentIssue> Details::ParentIssue::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ParentIssue> parentIssue(new ParentIssue());
    // The parent is known by its issue key alone. Keeping more of it means adding the field both
    // here and in encode, or it is lost when written back.
    parentIssue->key = keys.decode<std::string>(CodingKeys::key);
    return parentIssue;
}

void Details::ParentIssue::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::key, key);
}

// MARK: Details

std::shared_ptr<Details> Details::make() {
    // Starts with nothing set. decode fills the fields one by one, and other callers can do the
    // same, since no part is required.
    return std::shared_ptr<Details>(new Details());
}

std::shared_ptr<Details> Details::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto details = make();
    // Optional covers absence, not bad content: details without a status load with a null status,
    // while a status that lacks its category fails the details.
    details->summary = keys.decodeIfPresent<std::string>(CodingKeys::summary);
    details->issueKind = keys.decodeIfPresent<std::shared_ptr<IssueKind>>(CodingKeys::issueKind);
    details->status = keys.decodeIfPresent<std::shared_ptr<Status>>(CodingKeys::status);
    details->assignee = keys.decodeIfPresent<std::shared_ptr<Assignee>>(CodingKeys::assignee);
    details->priority = keys.decodeIfPresent<std::shared_ptr<Priority>>(CodingKeys::priority);
    details->parentIssue = keys.decodeIfPresent<std::shared_ptr<ParentIssue>>(CodingKeys::parentIssue);
    details->dueDate = keys.decodeIfPresent<Date>(CodingKeys::dueDate);
    details->updateDate = keys.decodeIfPresent<Date>(CodingKeys::updateDate);
    return details;
}

void Details::encode(Encoder& encoder) const {
    // Mirrors decode key for key. Parts that are not set are left out, so they are still absent
    // when the result is decoded again.
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::summary, summary);
    keys.encodeIfPresent(CodingKeys::issueKind, issueKind);
    keys.encodeIfPresent(CodingKeys::status, status);
    keys.encodeIfPresent(CodingKeys::assignee, assignee);
    keys.encodeIfPresent(CodingKeys::priority, priority);
    keys.encodeIfPresent(CodingKeys::parentIssue, parentIssue);
    keys.encodeIfPresent(CodingKeys::dueDate, dueDate);
    keys.encodeIfPresent(CodingKeys::updateDate, updateDate);
}

// MARK: Attachment

std::shared_ptr<Attachment> Attachment::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // The constructor needs both addresses, so the first four keys are read before the object
    // exists and the others go straight into it. An attachment that lacks both its identifier and
    // its item identifier thus fails on the former.
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto url = keys.decode<Url>(CodingKeys::url);
    auto issueKey = keys.decode<std::string>(CodingKeys::issueKey);
    auto issueURL = keys.decode<Url>(CodingKeys::issueURL);
    std::shared_ptr<Attachment> attachment(new Attachment(std::move(url), std::move(issueURL)));
    attachment->identifier = std::move(identifier);
    attachment->issueKey = std::move(issueKey);
    attachment->itemIdentifier = keys.decode<Identifier>(CodingKeys::itemIdentifier);
    // An unrecognised kind leaves this empty instead of failing the attachment. The unknown text
    // is not kept, so encode then writes no kind.
    attachment->kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    attachment->details = keys.decodeIfPresent<std::shared_ptr<Details>>(CodingKeys::details);
    return attachment;
}

void Attachment::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Both identifiers go through encodeIdentifier, whereas the issue key is plain text and uses
    // the ordinary encode.
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::url, url);
    keys.encode(CodingKeys::issueKey, issueKey);
    keys.encode(CodingKeys::issueURL, issueURL);
    encodeIdentifier(keys, CodingKeys::itemIdentifier, itemIdentifier);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encodeIfPresent(CodingKeys::details, details);
}

// MARK: Workspace

std::shared_ptr<IntegrationJira::Workspace> IntegrationJira::Workspace::make(bool hasToken, Url url,
                                                                             std::optional<std::string> name) {
    // The constructor takes the address, so a workspace cannot be created without passing one; the
    // name may stay empty.
    std::shared_ptr<Workspace> workspace(new Workspace(std::move(url)));
    workspace->hasToken = hasToken;
    workspace->name = std::move(name);
    return workspace;
}

std::shared_ptr<IntegrationJira::Workspace> IntegrationJira::Workspace::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto hasToken = keys.decode<bool>(CodingKeys::hasToken);
    auto url = keys.decode<Url>(CodingKeys::url);
    // Reading the name inside the call keeps the order fixed, because the flag and the address
    // have already been read and no other read is left to compete with it.
    return make(hasToken, std::move(url), keys.decodeIfPresent<std::string>(CodingKeys::name));
}

void IntegrationJira::Workspace::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // This flag is all that is coded about the token; the token itself is neither read nor written
    // here.
    keys.encode(CodingKeys::hasToken, hasToken);
    keys.encode(CodingKeys::url, url);
    keys.encodeIfPresent(CodingKeys::name, name);
}

// MARK: IntegrationJira

std::shared_ptr<IntegrationJira> IntegrationJira::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<IntegrationJira> jira(new IntegrationJira());
    jira->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // The list is required but may be empty: [] gives no attachments, while a missing key fails.
    jira->attachments = keys.decode<std::vector<std::shared_ptr<Attachment>>>(CodingKeys::attachments);
    return jira;
}

void IntegrationJira::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    // Written with encode and not encodeIfPresent, so an empty list still produces the key that
    // decode insists on.
    keys.encode(CodingKeys::attachments, attachments);
}

} // namespace ModelKit
