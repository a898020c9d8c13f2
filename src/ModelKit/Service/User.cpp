/*
 * Converts the user account and its nested settings, offers and privacy preferences between JSON
 * and objects, and maps facelings to emoji text. User::decode makes an empty user and fills it
 * field by field, handing nested objects to their own decoders. It mixes three kinds of read:
 * required, optional, and lenient for values such as enumerations that should not make the whole
 * user fail. User::encode mirrors it and leaves out whatever is unset. The token is the exception,
 * as it is read but not written.
 */
#include "ModelKit/Service/User.hpp"

#include <utility>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {

// Pairs are found by value, so their order is free. Not every text is a single code point:
// whiteFrowningFace adds the variation selector U+FE0F, which asks for the emoji form.
constexpr std::pair<User::Faceling, std::string_view> emojiTable[] = {
    {User::Faceling::sunglasses, "\U0001F60E"},
    {User::Faceling::thinkingFace, "\U0001F914"},
    {User::Faceling::heartEyes, "\U0001F60D"},
    {User::Faceling::grin, "\U0001F601"},
    {User::Faceling::sweatSmile, "\U0001F605"},
    {User::Faceling::whiteFrowningFace, "\u2639\uFE0F"},
    {User::Faceling::unamused, "\U0001F612"},
    {User::Faceling::upsideDownFace, "\U0001F643"},
    {User::Faceling::relieved, "\U0001F60C"},
    {User::Faceling::nerdFace, "\U0001F913"},
    {User::Faceling::weary, "\U0001F629"},
    {User::Faceling::anguished, "\U0001F627"},
    {User::Faceling::faceWithRollingEyes, "\U0001F644"},
    {User::Faceling::scream, "\U0001F631"},
    {User::Faceling::smile, "\U0001F604"},
    {User::Faceling::smirk, "\U0001F60F"},
    {User::Faceling::faceWithThermometer, "\U0001F912"},
    {User::Faceling::faceWithHeadBandage, "\U0001F915"},
    {User::Faceling::pandaFace, "\U0001F43C"},
    {User::Faceling::newMoonWithFace, "\U0001F31A"},
    {User::Faceling::tomato, "\U0001F345"},
    {User::Faceling::fullMoonWithFace, "\U0001F31D"},
    {User::Faceling::tennis, "\U0001F3BE"},
    {User::Faceling::spaceInvader, "\U0001F47E"},
    {User::Faceling::monkeyFace, "\U0001F435"},
    {User::Faceling::tophat, "\U0001F3A9"},
    {User::Faceling::lionFace, "\U0001F981"},
    {User::Faceling::fourLeafClover, "\U0001F340"},
    {User::Faceling::shit, "\U0001F4A9"},
    {User::Faceling::pigNose, "\U0001F43D"},
    {User::Faceling::robotFace, "\U0001F916"},
    {User::Faceling::mouse, "\U0001F42D"},
    {User::Faceling::mushroom, "\U0001F344"},
    {User::Faceling::penguin, "\U0001F427"},
    {User::Faceling::chestnut, "\U0001F330"},
    {User::Faceling::koala, "\U0001F428"},
    {User::Faceling::hamburger, "\U0001F354"},
    {User::Faceling::jackOLantern, "\U0001F383"},
    {User::Faceling::rabbit, "\U0001F430"},
    {User::Faceling::lollipop, "\U0001F36D"},
    {User::Faceling::hamster, "\U0001F439"},
    {User::Faceling::lemon, "\U0001F34B"},
    {User::Faceling::TV, "\U0001F4FA"},
    {User::Faceling::gift, "\U0001F381"},
    {User::Faceling::ghost, "\U0001F47B"},
    {User::Faceling::frog, "\U0001F438"},
    {User::Faceling::eyes, "\U0001F440"},
    {User::Faceling::dart, "\U0001F3AF"},
    {User::Faceling::darkSunglasses, "\U0001F576"},
    {User::Faceling::chicken, "\U0001F414"},
    {User::Faceling::cookie, "\U0001F36A"},
    {User::Faceling::grapes, "\U0001F347"},
    {User::Faceling::bear, "\U0001F43B"},
    {User::Faceling::eggplant, "\U0001F346"},
    {User::Faceling::alien, "\U0001F47D"},
    {User::Faceling::octopus, "\U0001F419"},
    {User::Faceling::bread, "\U0001F35E"},
    {User::Faceling::dog, "\U0001F436"},
    {User::Faceling::meatOnBone, "\U0001F356"},
    {User::Faceling::pizza, "\U0001F355"},
};
// Catches a faceling added without its emoji, as long as facelingCount is kept up to date. It
// compares counts only, so a pair listed twice in place of another would pass.
static_assert(std::size(emojiTable) == User::facelingCount);

// Makes a missing list and an empty one the same to callers, so the muted lists need no optional.
std::vector<Identifier> decodeIdentifiersOrEmpty(const platform::json::KeyedDecodingContainer& keys,
                                                 std::string_view key) {
    return keys.decodeIfPresent<std::vector<Identifier>>(key).value_or(std::vector<Identifier>{});
}

} // namespace

// Searches the table from the start. The view returned points to a string literal, so it stays
// valid for the whole run of the program.
std::string_view emoji(User::Faceling faceling) {
    for (const auto& [candidate, text] : emojiTable) {
        if (candidate == faceling) {
            return text;
        }
    }
    // Reached only for a value that has no pair in the table; callers get an empty view, not an
    // error.
    return {};
}

// MARK: NotificationSettings

std::shared_ptr<User::NotificationSettings>
User::NotificationSettings::make(std::vector<Identifier> mutedProjectIdentifiers,
                                 std::vector<Identifier> mutedStyleguideIdentifiers) {
    // The parameters are taken by value and moved on, so a caller that passes temporaries, as
    // decode does, avoids copying the lists.
    std::shared_ptr<NotificationSettings> settings(new NotificationSettings());
    settings->mutedProjectIdentifiers = std::move(mutedProjectIdentifiers);
    settings->mutedStyleguideIdentifiers = std::move(mutedStyleguideIdentifiers);
    return settings;
}

std::shared_ptr<User::NotificationSettings> User::NotificationSettings::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // With neither key present, both lists come out empty and the settings object is still made.
    auto mutedProjects = decodeIdentifiersOrEmpty(keys, CodingKeys::mutedProjectIdentifiers);
    auto mutedStyleguides = decodeIdentifiersOrEmpty(keys, CodingKeys::mutedStyleguideIdentifiers);
    return make(std::move(mutedProjects), std::move(mutedStyleguides));
}

// Writes both lists even when they are empty, so settings decoded from an object without the keys
// are written back with two empty lists.
void User::NotificationSettings::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::mutedProjectIdentifiers, mutedProjectIdentifiers);
    keys.encode(CodingKeys::mutedStyleguideIdentifiers, mutedStyleguideIdentifiers);
}

// MARK: Offer

std::shared_ptr<User::Offer> User::Offer::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Offer> offer(new Offer());
    // All three parts are required, so there is no offer without an expiry date. User::decode does
    // not read the offers leniently either.
    offer->group = keys.decode<Group>(CodingKeys::group);
    offer->segment = keys.decode<Segment>(CodingKeys::segment);
    offer->expireDate = keys.decode<platform::Date>(CodingKeys::expireDate);
    return offer;
}

void User::Offer::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::group, group);
    keys.encode(CodingKeys::segment, segment);
    keys.encode(CodingKeys::expireDate, expireDate);
}

// MARK: PrivacyPreferences

std::shared_ptr<User::PrivacyPreferences> User::PrivacyPreferences::decode(const Decoder& decoder) {
    // The flag sits one level down, in an object of its own under trackingOptOut. Both that object
    // and the value in it are required.
    auto trackingOptOut = decoder.container().nestedContainer(CodingKeys::trackingOptOut);
    std::shared_ptr<PrivacyPreferences> preferences(new PrivacyPreferences());
    preferences->trackingOptedOut = trackingOptOut.decode<bool>(TrackingOptOutCodingKeys::value);
    return preferences;
}

void User::PrivacyPreferences::encode(Encoder& encoder) const {
    // Rebuilds the same nesting that decode expects; writing the flag directly into the outer
    // object would make it unreadable there.
    auto trackingOptOut = encoder.container().nestedContainer(CodingKeys::trackingOptOut);
    trackingOptOut.encode(TrackingOptOutCodingKeys::value, trackingOptedOut);
}

// MARK: User

std::shared_ptr<User> User::make(Identifier identifier, std::string email) {
    std::shared_ptr<User> user(new User());
    user->identifier = std::move(identifier);
    user->email = std::move(email);
    return user;
}

std::shared_ptr<User> User::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<User> user(new User());
    // The only field a user cannot be decoded without.
    user->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    // A missing email becomes an empty string, because the field is not optional. Since encode
    // writes the email in every case, such a user gains an email key when written back.
    user->email = keys.decodeIfPresent<std::string>(CodingKeys::email).value_or(std::string());
    user->username = keys.decodeIfPresent<std::string>(CodingKeys::username);
    user->fullName = keys.decodeIfPresent<std::string>(CodingKeys::fullName);
    user->bio = keys.decodeIfPresent<std::string>(CodingKeys::bio);
    // Read leniently, so that a faceling this program does not know leaves the field empty instead
    // of costing the whole user. The status, subscription status, design tool and profession are
    // treated alike.
    user->faceling = keys.decodeLeniently<Faceling>(CodingKeys::faceling);
    user->avatarURL = keys.decodeIfPresent<platform::Url>(CodingKeys::avatarURL);
    user->token = keys.decodeIfPresent<std::string>(CodingKeys::token);
    user->status = keys.decodeLeniently<Status>(CodingKeys::status);
    user->planIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::planIdentifier);
    user->notificationLastReadDate = keys.decodeIfPresent<platform::Date>(CodingKeys::notificationLastReadDate);
    // Stays null when the key is missing, which differs from settings that are present with two
    // empty lists.
    user->notificationSettings =
        keys.decodeIfPresent<std::shared_ptr<NotificationSettings>>(CodingKeys::notificationSettings);
    user->emailNotificationsEnabled = keys.decodeIfPresent<bool>(CodingKeys::emailNotificationsEnabled);
    user->subscriptionStatus = keys.decodeLeniently<SubscriptionStatus>(CodingKeys::subscriptionStatus);
    user->willSubscriptionCancelAtPeriodEnd = keys.decodeIfPresent<bool>(CodingKeys::willSubscriptionCancelAtPeriodEnd);
    user->subscriptionCancellationDate = keys.decodeIfPresent<platform::Date>(CodingKeys::subscriptionCancellationDate);
    // The leniency covers the list as one value, so sign-on data that cannot be read does not stop
    // the user from loading.
    user->singleSignOns = keys.decodeLeniently<std::vector<std::shared_ptr<SingleSignOn>>>(CodingKeys::singleSignOns);
    user->intercomHash = keys.decodeIfPresent<std::string>(CodingKeys::intercomHash);
    user->privacyPreferences =
        keys.decodeIfPresent<std::shared_ptr<PrivacyPreferences>>(CodingKeys::privacyPreferences);
    user->offers = keys.decodeIfPresent<std::vector<std::shared_ptr<Offer>>>(CodingKeys::offers);
    user->registrationDate = keys.decodeIfPresent<platform::Date>(CodingKeys::registrationDate);
    // Uses the same Provider type as the arrangements in singleSignOns, so it needs both an
    // identifier and a kind once it is present.
    user->currentSSOProvider =
        keys.decodeIfPresent<std::shared_ptr<SingleSignOn::Provider>>(CodingKeys::currentSSOProvider);
    user->primaryDesignTool = keys.decodeLeniently<DesignTool>(CodingKeys::primaryDesignTool);
    user->profession = keys.decodeLeniently<Profession>(CodingKeys::profession);
    // An optional bool has three states: true, false and not sent. Test for presence first,
    // because treating an empty value as false would lose the difference.
    user->usedFreeTrial = keys.decodeIfPresent<bool>(CodingKeys::usedFreeTrial);
    user->isEligibleForFreeTrial = keys.decodeIfPresent<bool>(CodingKeys::isEligibleForFreeTrial);
    user->didUsePaidPlan = keys.decodeIfPresent<bool>(CodingKeys::didUsePaidPlan);
    return user;
}

// Has to use the same keys as decode, so a new field belongs in both. The token is left out, which
// means that a user encoded and decoded again comes back without it.
void User::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    // Written without a presence test, unlike the optional fields that follow.
    keys.encode(CodingKeys::email, email);
    keys.encodeIfPresent(CodingKeys::username, username);
    keys.encodeIfPresent(CodingKeys::fullName, fullName);
    keys.encodeIfPresent(CodingKeys::bio, bio);
    // A faceling that the lenient read dropped is empty by now, so its key disappears here instead
    // of being written back as it was received.
    keys.encodeIfPresent(CodingKeys::faceling, faceling);
    keys.encodeIfPresent(CodingKeys::avatarURL, avatarURL);
    keys.encodeIfPresent(CodingKeys::status, status);
    keys.encodeIfPresent(CodingKeys::planIdentifier, planIdentifier);
    keys.encodeIfPresent(CodingKeys::notificationLastReadDate, notificationLastReadDate);
    keys.encodeIfPresent(CodingKeys::notificationSettings, notificationSettings);
    keys.encodeIfPresent(CodingKeys::emailNotificationsEnabled, emailNotificationsEnabled);
    keys.encodeIfPresent(CodingKeys::subscriptionStatus, subscriptionStatus);
    keys.encodeIfPresent(CodingKeys::willSubscriptionCancelAtPeriodEnd, willSubscriptionCancelAtPeriodEnd);
    keys.encodeIfPresent(CodingKeys::subscriptionCancellationDate, subscriptionCancellationDate);
    // Each arrangement encodes itself, and one whose provider was removed fails with an
    // EncodingError.
    keys.encodeIfPresent(CodingKeys::singleSignOns, singleSignOns);
    keys.encodeIfPresent(CodingKeys::intercomHash, intercomHash);
    keys.encodeIfPresent(CodingKeys::privacyPreferences, privacyPreferences);
    keys.encodeIfPresent(CodingKeys::offers, offers);
    keys.encodeIfPresent(CodingKeys::registrationDate, registrationDate);
    keys.encodeIfPresent(CodingKeys::currentSSOProvider, currentSSOProvider);
    keys.encodeIfPresent(CodingKeys::primaryDesignTool, primaryDesignTool);
    keys.encodeIfPresent(CodingKeys::profession, profession);
    // An optional that holds false still counts as present, so false is written and only an unset
    // flag is omitted.
    keys.encodeIfPresent(CodingKeys::usedFreeTrial, usedFreeTrial);
    keys.encodeIfPresent(CodingKeys::isEligibleForFreeTrial, isEligibleForFreeTrial);
    keys.encodeIfPresent(CodingKeys::didUsePaidPlan, didUsePaidPlan);
}

} // namespace ModelKit
