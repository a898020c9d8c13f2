#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/Organization.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ModelKit {

// An organization as the service reports a change to its account. Only ever decoded; every field may be empty.
// The organization's status and trial status must be ones this model knows; the role and subscription status
// are left empty when they are not.
class Organization::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<platform::Url>& logoURL() const { return logoURL_; }
    const std::optional<BarrelMember::Role>& minRoleForMemberManagement() const { return minRoleForMemberManagement_; }
    const std::optional<std::string>& planIdentifier() const { return planIdentifier_; }
    const std::optional<Status>& status() const { return status_; }
    const std::optional<SubscriptionStatus>& subscriptionStatus() const { return subscriptionStatus_; }
    const std::optional<platform::Date>& subscriptionCancellationDate() const { return subscriptionCancellationDate_; }
    const std::optional<bool>& willSubscriptionCancelAtPeriodEnd() const { return willSubscriptionCancelAtPeriodEnd_; }
    const std::optional<platform::Date>& trialEndDate() const { return trialEndDate_; }
    const std::optional<platform::Date>& freeTrialFrozenExpireDate() const { return freeTrialFrozenExpireDate_; }
    const std::optional<TrialStatus>& freeTrialStatus() const { return freeTrialStatus_; }

    void setTrialEndDate(std::optional<platform::Date> date) { trialEndDate_ = date; }
    void setFreeTrialFrozenExpireDate(std::optional<platform::Date> date) { freeTrialFrozenExpireDate_ = date; }
    void setFreeTrialStatus(std::optional<TrialStatus> status) { freeTrialStatus_ = status; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<platform::Url> logoURL_;
    std::optional<BarrelMember::Role> minRoleForMemberManagement_;
    std::optional<std::string> planIdentifier_;
    std::optional<Status> status_;
    std::optional<SubscriptionStatus> subscriptionStatus_;
    std::optional<platform::Date> subscriptionCancellationDate_;
    std::optional<bool> willSubscriptionCancelAtPeriodEnd_;
    std::optional<platform::Date> trialEndDate_;
    std::optional<platform::Date> freeTrialFrozenExpireDate_;
    std::optional<TrialStatus> freeTrialStatus_;
};

// An organization section as the service reports a change to it; its links are full links. Only ever decoded;
// every field may be empty.
class Organization::Section::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::optional<std::vector<std::shared_ptr<Link>>>& links() const { return links_; }
    const std::optional<std::vector<Identifier>>& projectIdentifiers() const { return projectIdentifiers_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::vector<std::shared_ptr<Link>>> links_;
    std::optional<std::vector<Identifier>> projectIdentifiers_;
};

// A link of an organization section as the service reports a change to it. Only ever decoded; every field may
// be empty.
class Organization::Section::Link::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<platform::Url>& url() const { return url_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<platform::Url> url_;
};

} // namespace ModelKit
