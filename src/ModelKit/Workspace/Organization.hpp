#pragma once

#include "ModelKit/Collaboration/NoteKind.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Service/SingleSignOn.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/WorkflowStatus.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A customer organization of the service: its standing, plan and subscription, trial, note types, workflow
// statuses, sign-on settings and its sections of projects. It carries the service's values and checks none of them.
class Organization : public std::enable_shared_from_this<Organization> {
public:
    enum class Status { active, frozen, suspended, deleted };
    enum class SubscriptionStatus { active, pastDue, trialing };
    enum class TrialStatus { notUsed, inUse, finishedWithPurchase };

    // A named group of the organization's projects, with links to show beside them.
    class Section {
    public:
        // A titled address.
        class Link {
        public:
            struct CodingKeys {
                static constexpr std::string_view identifier = "_id", name = "title", url = "url";
            };
            // A sparse, decode-only copy of the fields (ModelKit/Partial/OrganizationPartial.hpp).
            class Partial;

            Identifier identifier;
            std::string name;
            platform::Url url;

            static std::shared_ptr<Link> make(Identifier identifier, std::string name, platform::Url url);
            static std::shared_ptr<Link> decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;

        private:
            Link(Identifier identifier, std::string name, platform::Url url)
                : identifier(std::move(identifier)), name(std::move(name)), url(std::move(url)) {}
        };

        struct CodingKeys {
            static constexpr std::string_view identifier = "_id", name = "name", description = "description",
                                              links = "links", projectIdentifiers = "projects";
        };
        // A sparse, decode-only copy of the fields (ModelKit/Partial/OrganizationPartial.hpp).
        class Partial;

        Identifier identifier;
        std::string name;
        std::optional<std::string> description;
        std::vector<std::shared_ptr<Link>> links;
        std::vector<Identifier> projectIdentifiers;
        // Set by the organization that holds the section; never coded.
        std::weak_ptr<Organization> organization;

        static std::shared_ptr<Section> make(Identifier identifier, std::string name,
                                             std::optional<std::string> description,
                                             std::vector<std::shared_ptr<Link>> links,
                                             std::vector<Identifier> projectIdentifiers);
        static std::shared_ptr<Section> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        Section() = default;
    };

    // The key of the sections stands before the trial keys, unlike the field.
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", status = "status", name = "name", noteKinds = "noteTypes",
                                          logoURL = "logo", planIdentifier = "paymentPlan",
                                          projectLimit = "projectLimit", subscriptionStatus = "subscriptionStatus",
                                          willSubscriptionCancelAtPeriodEnd = "subscriptionCancelAtPeriodEnd",
                                          subscriptionCancellationDate = "subscriptionCancelAt", singleSignOn = "sso",
                                          workflowStatuses = "workflowStatuses",
                                          minRoleForMemberManagement = "minRoleForMemberManagement",
                                          sectionIdentifiers = "sectionIds", sections = "sections",
                                          trialEndDate = "trialEndDate",
                                          freeTrialFrozenExpireDate = "freeTrialFrozenExpireDate",
                                          freeTrialStatus = "freeTrialStatus";
    };
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/OrganizationPartial.hpp).
    class Partial;

    using NoteKinds = std::vector<std::shared_ptr<NoteKind>>;
    using WorkflowStatuses = std::vector<std::shared_ptr<WorkflowStatus>>;
    using Sections = std::vector<std::shared_ptr<Section>>;

    // Read, never written.
    Identifier identifier;
    std::optional<Status> status;
    std::string name;
    std::optional<NoteKinds> noteKinds;
    std::optional<platform::Url> logoURL;
    // Always written, as null when there is none.
    std::optional<std::string> planIdentifier;
    std::optional<std::int64_t> projectLimit;
    std::optional<SubscriptionStatus> subscriptionStatus;
    std::optional<bool> willSubscriptionCancelAtPeriodEnd;
    std::optional<platform::Date> subscriptionCancellationDate;
    std::shared_ptr<SingleSignOn> singleSignOn;
    std::optional<WorkflowStatuses> workflowStatuses;
    std::optional<BarrelMember::Role> minRoleForMemberManagement;
    // Kept as sent; nothing matches them against the sections.
    std::optional<std::vector<Identifier>> sectionIdentifiers;
    std::optional<platform::Date> trialEndDate;
    std::optional<platform::Date> freeTrialFrozenExpireDate;
    std::optional<TrialStatus> freeTrialStatus;
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        Identifier identifier{};
        std::optional<Status> status{};
        std::string name{};
        std::optional<NoteKinds> noteKinds{};
        std::optional<platform::Url> logoURL{};
        std::optional<std::string> planIdentifier{};
        std::optional<SubscriptionStatus> subscriptionStatus{};
        std::optional<bool> willSubscriptionCancelAtPeriodEnd{};
        std::optional<platform::Date> subscriptionCancellationDate{};
        std::shared_ptr<SingleSignOn> singleSignOn{};
        std::optional<WorkflowStatuses> workflowStatuses{};
        std::optional<BarrelMember::Role> minRoleForMemberManagement{};
        std::optional<std::vector<Identifier>> sectionIdentifiers{};
        std::optional<Sections> sections{};
        std::optional<platform::Date> trialEndDate{};
        std::optional<platform::Date> freeTrialFrozenExpireDate{};
        std::optional<TrialStatus> freeTrialStatus{};
    };

    // The project limit is not taken: it starts absent.
    static std::shared_ptr<Organization> make(Fields fields);
    // The statuses, the sign-on settings and the minimum role are lenient: what cannot be read leaves them absent.
    static std::shared_ptr<Organization> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

    const std::optional<Sections>& sections() const { return sections_.get(); }
    // Every section of the new list points back to this organization; sections that leave keep their reference.
    void setSections(std::optional<Sections> sections);
    void modifySections(const std::function<void(std::optional<Sections>&)>& change);

private:
    Organization() = default;
    Organization(const Organization&) = delete;
    Organization& operator=(const Organization&) = delete;

    ChildList<std::optional<Sections>, BackReference<&Section::organization>, "Organization.sections"> sections_;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Organization::Status> =
    platform::json::stringRawValues<ModelKit::Organization::Status>({
        {ModelKit::Organization::Status::active, "active"},
        {ModelKit::Organization::Status::frozen, "frozen"},
        {ModelKit::Organization::Status::suspended, "suspended"},
        {ModelKit::Organization::Status::deleted, "deleted"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Organization::SubscriptionStatus> =
    platform::json::stringRawValues<ModelKit::Organization::SubscriptionStatus>({
        {ModelKit::Organization::SubscriptionStatus::active, "active"},
        {ModelKit::Organization::SubscriptionStatus::pastDue, "past_due"},
        {ModelKit::Organization::SubscriptionStatus::trialing, "trialing"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Organization::TrialStatus> =
    platform::json::stringRawValues<ModelKit::Organization::TrialStatus>({
        {ModelKit::Organization::TrialStatus::notUsed, "not_used"},
        {ModelKit::Organization::TrialStatus::inUse, "in_use"},
        {ModelKit::Organization::TrialStatus::finishedWithPurchase, "finished_with_purchase"},
    });
