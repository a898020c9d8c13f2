/*
 * Holds the parts of a user that a payload happened to carry. Instances start in decode, since the
 * constructor is private, and callers then ask each getter whether its field is there. Four fields
 * can be replaced afterwards through setters; the others keep what decode stored unless the whole
 * object is assigned over.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// What the service sends about a user where it names one in passing: the creator of a note, the author of a
// comment, a container's member. Only ever decoded; every field may be empty.
class User::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    // The getters return references into this object, so a reference must not outlive it, and
    // after a setter call it shows the new value.
    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& email() const { return email_; }
    const std::optional<std::string>& username() const { return username_; }
    const std::optional<std::string>& fullName() const { return fullName_; }
    const std::optional<std::string>& bio() const { return bio_; }
    // Empty can mean either that none was sent or that decode could not read it.
    const std::optional<Faceling>& faceling() const { return faceling_; }
    const std::optional<platform::Url>& avatarURL() const { return avatarURL_; }
    const std::optional<std::string>& token() const { return token_; }
    const std::optional<std::string>& planIdentifier() const { return planIdentifier_; }
    const std::optional<platform::Date>& notificationLastReadDate() const { return notificationLastReadDate_; }
    const std::shared_ptr<NotificationSettings>& notificationSettings() const { return notificationSettings_; }
    const std::optional<SubscriptionStatus>& subscriptionStatus() const { return subscriptionStatus_; }
    // For the flags, test presence before value: if (user.didUsePaidPlan()) passes even for a sent
    // false, because it only asks whether the optional holds something.
    const std::optional<bool>& willSubscriptionCancelAtPeriodEnd() const { return willSubscriptionCancelAtPeriodEnd_; }
    const std::optional<bool>& emailNotificationsEnabled() const { return emailNotificationsEnabled_; }
    const std::optional<bool>& isEligibleForFreeTrial() const { return isEligibleForFreeTrial_; }
    const std::optional<bool>& didUsePaidPlan() const { return didUsePaidPlan_; }

    // Passing nullopt clears the field, which then looks as if the service had sent none.
    void setToken(std::optional<std::string> token) { token_ = std::move(token); }
    void setPlanIdentifier(std::optional<std::string> planIdentifier) { planIdentifier_ = std::move(planIdentifier); }
    // Stores the pointer, not a copy of the settings, so later changes to that object show here
    // too; null clears the field.
    void setNotificationSettings(std::shared_ptr<NotificationSettings> notificationSettings) {
        notificationSettings_ = std::move(notificationSettings);
    }
    void setWillSubscriptionCancelAtPeriodEnd(std::optional<bool> willCancel) {
        willSubscriptionCancelAtPeriodEnd_ = willCancel;
    }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> email_;
    std::optional<std::string> username_;
    std::optional<std::string> fullName_;
    std::optional<std::string> bio_;
    std::optional<Faceling> faceling_;
    std::optional<platform::Url> avatarURL_;
    std::optional<std::string> token_;
    std::optional<std::string> planIdentifier_;
    std::optional<platform::Date> notificationLastReadDate_;
    // Copies of this payload share the one settings object.
    std::shared_ptr<NotificationSettings> notificationSettings_;
    std::optional<SubscriptionStatus> subscriptionStatus_;
    std::optional<bool> willSubscriptionCancelAtPeriodEnd_;
    std::optional<bool> emailNotificationsEnabled_;
    std::optional<bool> isEligibleForFreeTrial_;
    std::optional<bool> didUsePaidPlan_;
};

} // namespace ModelKit
