/*
 * Turns a user payload into a User::Partial under the full user's keys. One reader serves all
 * sixteen fields; a missing key leaves its field empty, and an unreadable value fails the decode
 * except for the faceling.
 */
#include "ModelKit/Partial/UserPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

User::Partial User::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = User::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.email_ = fields.optional<std::string>(Keys::email);
    partial.username_ = fields.optional<std::string>(Keys::username);
    partial.fullName_ = fields.optional<std::string>(Keys::fullName);
    partial.bio_ = fields.optional<std::string>(Keys::bio);
    // Lenient, so a faceling this model cannot read is dropped and the rest of the user survives.
    partial.faceling_ = fields.lenient<Faceling>(Keys::faceling);
    partial.avatarURL_ = fields.optional<platform::Url>(Keys::avatarURL);
    partial.token_ = fields.optional<std::string>(Keys::token);
    // Kept as plain text, unlike identifier, which becomes an Identifier.
    partial.planIdentifier_ = fields.optional<std::string>(Keys::planIdentifier);
    partial.notificationLastReadDate_ = fields.optional<platform::Date>(Keys::notificationLastReadDate);
    partial.notificationSettings_ = fields.optional<std::shared_ptr<NotificationSettings>>(Keys::notificationSettings);
    // Strict, unlike the full user: a payload that names a status this model does not know is refused.
    partial.subscriptionStatus_ = fields.optional<SubscriptionStatus>(Keys::subscriptionStatus);
    // The flags from here on are optional: an absent key stays empty instead of becoming false.
    partial.willSubscriptionCancelAtPeriodEnd_ = fields.optional<bool>(Keys::willSubscriptionCancelAtPeriodEnd);
    partial.emailNotificationsEnabled_ = fields.optional<bool>(Keys::emailNotificationsEnabled);
    partial.isEligibleForFreeTrial_ = fields.optional<bool>(Keys::isEligibleForFreeTrial);
    partial.didUsePaidPlan_ = fields.optional<bool>(Keys::didUsePaidPlan);
    return partial;
}

} // namespace ModelKit
