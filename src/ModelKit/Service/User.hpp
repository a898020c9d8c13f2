/*
 * Describes an account, its nested settings and offers, and the text by which each enum travels in
 * JSON. A key struct beside each class holds the JSON names for its fields, and the rawValues
 * specializations after the class map enumerators to their spellings. New objects come from static
 * factories that return shared pointers, since the constructors are private; after that the public
 * fields are read and set directly. The avatar enum, its count, its spelling table and the
 * allFacelings array depend on one another and have to change together.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/SingleSignOn.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// One account of the collaboration service as the service's JSON describes it.
class User {
public:
    // The enumerators of these four enums reach JSON as text through the rawValues tables further
    // down, not as numbers, so a new enumerator needs a row in its table.
    enum class Status { invited, registered, verified };
    enum class SubscriptionStatus { active, autoCancelled, manuallyCancelled, pastDue, trialing };
    enum class DesignTool { sketch, figma, adobeXD, adobePhotoshop };
    enum class Profession { developer, designer, productManager, qualityAssurance, copywriter, marketing, other };

    // The emoji avatars, each named after the short name of its emoji.
    enum class Faceling {
        // Values count up from 0, so sunglasses is 0 and pizza, the last, is 59. A new avatar
        // needs a row in the spelling table and a facelingCount that is one higher.
        sunglasses,
        thinkingFace,
        heartEyes,
        grin,
        sweatSmile,
        whiteFrowningFace,
        unamused,
        upsideDownFace,
        relieved,
        nerdFace,
        weary,
        anguished,
        faceWithRollingEyes,
        scream,
        smile,
        smirk,
        faceWithThermometer,
        faceWithHeadBandage,
        pandaFace,
        newMoonWithFace,
        tomato,
        fullMoonWithFace,
        tennis,
        spaceInvader,
        monkeyFace,
        tophat,
        lionFace,
        fourLeafClover,
        shit,
        pigNose,
        robotFace,
        mouse,
        mushroom,
        penguin,
        chestnut,
        koala,
        hamburger,
        jackOLantern,
        rabbit,
        lollipop,
        hamster,
        lemon,
        // Upper case like its JSON text, while the names made of several words turn into snake
        // case there.
        TV,
        gift,
        ghost,
        frog,
        eyes,
        dart,
        darkSunglasses,
        chicken,
        cookie,
        grapes,
        bear,
        eggplant,
        alien,
        octopus,
        bread,
        dog,
        meatOnBone,
        pizza
    };
    // Kept by hand: the last enumerator is 59, so the count is 59 + 1. It sizes allFacelings,
    // whose compile-time check compares it with the rows of the spelling table, not with the enum
    // itself.
    static constexpr std::size_t facelingCount = 60;

    // The projects and styleguides whose notifications the user has muted.
    class NotificationSettings {
    public:
        // The JSON names leave out the word Identifiers, so mutedProjectIdentifiers travels as
        // mutedProjects.
        struct CodingKeys {
            static constexpr std::string_view mutedProjectIdentifiers = "mutedProjects",
                                              mutedStyleguideIdentifiers = "mutedStyleguides";
        };

        // Both lists are plain vectors, so having muted nothing is an empty list and there is no
        // separate state for a missing one.
        std::vector<Identifier> mutedProjectIdentifiers;
        std::vector<Identifier> mutedStyleguideIdentifiers;

        // The two parameters have the same type, so swapping them still compiles: projects come
        // first, styleguides second.
        static std::shared_ptr<NotificationSettings> make(std::vector<Identifier> mutedProjectIdentifiers,
                                                          std::vector<Identifier> mutedStyleguideIdentifiers);
        static std::shared_ptr<NotificationSettings> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        // Being private, this keeps std::make_shared from building the object, so a member
        // function has to construct it.
        NotificationSettings() = default;
    };

    // An offer made to the user, valid until its expiry date.
    class Offer {
    public:
        enum class Group { free, starter, growingBusiness };
        enum class Segment { small, medium, large };

        struct CodingKeys {
            // The expiry date travels as validUntil, the one name here that differs from its
            // field.
            static constexpr std::string_view group = "group", segment = "segment", expireDate = "validUntil";
        };

        // Without these initializers a fresh Offer would hold indeterminate enum values until
        // something assigned them. They are starting values and say nothing about a real offer.
        Group group = Group::free;
        Segment segment = Segment::small;
        platform::Date expireDate;

        // There is no make beside it, unlike in User and NotificationSettings, so a new offer
        // starts from JSON.
        static std::shared_ptr<Offer> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        Offer() = default;
    };

    // Whether the user has opted out of tracking; the flag sits one object deeper in the JSON.
    class PrivacyPreferences {
    public:
        // The two key structs name two levels of nesting: {"trackingOptOut": {"value": true}}
        // stands for trackingOptedOut being true.
        struct CodingKeys {
            static constexpr std::string_view trackingOptOut = "trackingOptOut";
        };
        struct TrackingOptOutCodingKeys {
            static constexpr std::string_view value = "value";
        };

        // Starts as false, so a fresh object counts as not opted out.
        bool trackingOptedOut = false;

        static std::shared_ptr<PrivacyPreferences> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        PrivacyPreferences() = default;
    };

    // Several JSON names cannot be guessed from the field: planIdentifier is paymentPlan,
    // singleSignOns is sso, primaryDesignTool is designTool and didUsePaidPlan is
    // previouslyUsedPaidPlan. A field can be renamed without touching the JSON, but changing a
    // text here changes which key is meant.
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", email = "email", username = "username",
                                          fullName = "fullName", bio = "bio", faceling = "faceling",
                                          avatarURL = "avatar", token = "token", status = "status",
                                          planIdentifier = "paymentPlan",
                                          notificationLastReadDate = "notificationLastReadTime",
                                          notificationSettings = "notificationSettings",
                                          emailNotificationsEnabled = "emailNotifications",
                                          subscriptionStatus = "subscriptionStatus",
                                          willSubscriptionCancelAtPeriodEnd = "subscriptionCancelAtPeriodEnd",
                                          subscriptionCancellationDate = "subscriptionCancelAt", singleSignOns = "sso",
                                          intercomHash = "intercomHash", privacyPreferences = "privacyPreferences",
                                          offers = "offers", registrationDate = "registeredAt",
                                          currentSSOProvider = "currentSSOProvider", primaryDesignTool = "designTool",
                                          profession = "profession", usedFreeTrial = "usedFreeTrial",
                                          isEligibleForFreeTrial = "eligibleForTrial",
                                          didUsePaidPlan = "previouslyUsedPaidPlan";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/UserPartial.hpp).
    class Partial;

    // The identifier and the email are held directly; each field after them is an optional or a
    // shared pointer, where nullopt or null means that there is no value.
    Identifier identifier;
    std::string email;
    // While this is set, handle() returns a reference to it, and otherwise one to email. The
    // caller must not keep that reference beyond the life of the user or a change to the field. To
    // fall back on the email, reset the optional instead of assigning empty text.
    std::optional<std::string> username;
    std::optional<std::string> fullName;
    std::optional<std::string> bio;
    std::optional<Faceling> faceling;
    std::optional<platform::Url> avatarURL;
    // The account's secret: read from the service but never written back, so that model files written to disk
    // never hold it in the clear.
    std::optional<std::string> token;
    std::optional<Status> status;
    // Held as plain text, not as an Identifier like the account's own.
    std::optional<std::string> planIdentifier;
    std::optional<platform::Date> notificationLastReadDate;
    // May be null, so check it before use. Copying a User copies just the pointer, after which
    // both users share one settings object and a change through either shows in both.
    std::shared_ptr<NotificationSettings> notificationSettings;
    std::optional<bool> emailNotificationsEnabled;
    std::optional<SubscriptionStatus> subscriptionStatus;
    // This flag and subscriptionCancellationDate are stored separately; setting one leaves the
    // other as it was.
    std::optional<bool> willSubscriptionCancelAtPeriodEnd;
    std::optional<platform::Date> subscriptionCancellationDate;
    // No list and an empty list are different states here, as they are for offers below. Test the
    // optional before looping over it.
    std::optional<std::vector<std::shared_ptr<SingleSignOn>>> singleSignOns;
    std::optional<std::string> intercomHash;
    std::shared_ptr<PrivacyPreferences> privacyPreferences;
    std::optional<std::vector<std::shared_ptr<Offer>>> offers;
    std::optional<platform::Date> registrationDate;
    // Provider is nested in SingleSignOn, so a forward declaration would not be enough to name it
    // and the header has to be included.
    std::shared_ptr<SingleSignOn::Provider> currentSSOProvider;
    std::optional<DesignTool> primaryDesignTool;
    std::optional<Profession> profession;
    // This flag and the two after it have three states: unset, false and true. A bare if on the
    // optional asks whether a value is present, so it also passes when the value is false; use
    // value_or(false) or compare the contained value instead.
    std::optional<bool> usedFreeTrial;
    std::optional<bool> isEligibleForFreeTrial;
    std::optional<bool> didUsePaidPlan;

    // A user with its identifier and email; every other field starts empty and is set directly.
    static std::shared_ptr<User> make(Identifier identifier, std::string email);
    static std::shared_ptr<User> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

    // The name to show: the username when set (even to the empty text), otherwise the email.
    const std::string& handle() const { return username ? *username : email; }

private:
    User() = default;
};

} // namespace ModelKit

// A specialization of a platform::json template cannot be declared inside ModelKit, so that
// namespace is closed first and the names are written in full. The inline keyword lets many
// sources include these definitions without a clash at link time.
template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::User::Status> = platform::json::stringRawValues<ModelKit::User::Status>({
        {ModelKit::User::Status::invited, "invited"},
        {ModelKit::User::Status::registered, "registered"},
        {ModelKit::User::Status::verified, "verified"},
    });

// States of two words are spelled in snake case, for example autoCancelled as auto_cancelled,
// unlike the camel case that design tools and professions keep.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::User::SubscriptionStatus> =
    platform::json::stringRawValues<ModelKit::User::SubscriptionStatus>({
        {ModelKit::User::SubscriptionStatus::active, "active"},
        {ModelKit::User::SubscriptionStatus::autoCancelled, "auto_cancelled"},
        {ModelKit::User::SubscriptionStatus::manuallyCancelled, "manually_cancelled"},
        {ModelKit::User::SubscriptionStatus::pastDue, "past_due"},
        {ModelKit::User::SubscriptionStatus::trialing, "trialing"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::User::DesignTool> =
    platform::json::stringRawValues<ModelKit::User::DesignTool>({
        {ModelKit::User::DesignTool::sketch, "sketch"},
        {ModelKit::User::DesignTool::figma, "figma"},
        {ModelKit::User::DesignTool::adobeXD, "adobeXD"},
        {ModelKit::User::DesignTool::adobePhotoshop, "adobePhotoshop"},
    });

// The text "other" is a value in its own right, distinct from a profession field that is nullopt.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::User::Profession> =
    platform::json::stringRawValues<ModelKit::User::Profession>({
        {ModelKit::User::Profession::developer, "developer"},
        {ModelKit::User::Profession::designer, "designer"},
        {ModelKit::User::Profession::productManager, "productManager"},
        {ModelKit::User::Profession::qualityAssurance, "qualityAssurance"},
        {ModelKit::User::Profession::copywriter, "copywriter"},
        {ModelKit::User::Profession::marketing, "marketing"},
        {ModelKit::User::Profession::other, "other"},
    });

// The text of growingBusiness is the short form gb, which cannot be worked out from the
// enumerator's name.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::User::Offer::Group> =
    platform::json::stringRawValues<ModelKit::User::Offer::Group>({
        {ModelKit::User::Offer::Group::free, "free"},
        {ModelKit::User::Offer::Group::starter, "starter"},
        {ModelKit::User::Offer::Group::growingBusiness, "gb"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::User::Offer::Segment> =
    platform::json::stringRawValues<ModelKit::User::Offer::Segment>({
        {ModelKit::User::Offer::Segment::small, "small"},
        {ModelKit::User::Offer::Segment::medium, "medium"},
        {ModelKit::User::Offer::Segment::large, "large"},
    });

// Row order matters beyond lookup because allFacelings copies it: the first row puts sunglasses at
// index 0 and the last puts pizza at index 59. Moving a row therefore moves that avatar in the
// array.
template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::User::Faceling> = platform::json::stringRawValues<ModelKit::User::Faceling>({
        {ModelKit::User::Faceling::sunglasses, "sunglasses"},
        {ModelKit::User::Faceling::thinkingFace, "thinking_face"},
        {ModelKit::User::Faceling::heartEyes, "heart_eyes"},
        {ModelKit::User::Faceling::grin, "grin"},
        {ModelKit::User::Faceling::sweatSmile, "sweat_smile"},
        {ModelKit::User::Faceling::whiteFrowningFace, "white_frowning_face"},
        {ModelKit::User::Faceling::unamused, "unamused"},
        {ModelKit::User::Faceling::upsideDownFace, "upside_down_face"},
        {ModelKit::User::Faceling::relieved, "relieved"},
        {ModelKit::User::Faceling::nerdFace, "nerd_face"},
        {ModelKit::User::Faceling::weary, "weary"},
        {ModelKit::User::Faceling::anguished, "anguished"},
        {ModelKit::User::Faceling::faceWithRollingEyes, "face_with_rolling_eyes"},
        {ModelKit::User::Faceling::scream, "scream"},
        {ModelKit::User::Faceling::smile, "smile"},
        {ModelKit::User::Faceling::smirk, "smirk"},
        {ModelKit::User::Faceling::faceWithThermometer, "face_with_thermometer"},
        {ModelKit::User::Faceling::faceWithHeadBandage, "face_with_head_bandage"},
        {ModelKit::User::Faceling::pandaFace, "panda_face"},
        {ModelKit::User::Faceling::newMoonWithFace, "new_moon_with_face"},
        {ModelKit::User::Faceling::tomato, "tomato"},
        {ModelKit::User::Faceling::fullMoonWithFace, "full_moon_with_face"},
        {ModelKit::User::Faceling::tennis, "tennis"},
        {ModelKit::User::Faceling::spaceInvader, "space_invader"},
        {ModelKit::User::Faceling::monkeyFace, "monkey_face"},
        {ModelKit::User::Faceling::tophat, "tophat"},
        {ModelKit::User::Faceling::lionFace, "lion_face"},
        {ModelKit::User::Faceling::fourLeafClover, "four_leaf_clover"},
        {ModelKit::User::Faceling::shit, "shit"},
        {ModelKit::User::Faceling::pigNose, "pig_nose"},
        {ModelKit::User::Faceling::robotFace, "robot_face"},
        {ModelKit::User::Faceling::mouse, "mouse"},
        {ModelKit::User::Faceling::mushroom, "mushroom"},
        {ModelKit::User::Faceling::penguin, "penguin"},
        {ModelKit::User::Faceling::chestnut, "chestnut"},
        {ModelKit::User::Faceling::koala, "koala"},
        {ModelKit::User::Faceling::hamburger, "hamburger"},
        {ModelKit::User::Faceling::jackOLantern, "jack_o_lantern"},
        {ModelKit::User::Faceling::rabbit, "rabbit"},
        {ModelKit::User::Faceling::lollipop, "lollipop"},
        {ModelKit::User::Faceling::hamster, "hamster"},
        {ModelKit::User::Faceling::lemon, "lemon"},
        {ModelKit::User::Faceling::TV, "TV"},
        {ModelKit::User::Faceling::gift, "gift"},
        {ModelKit::User::Faceling::ghost, "ghost"},
        {ModelKit::User::Faceling::frog, "frog"},
        {ModelKit::User::Faceling::eyes, "eyes"},
        {ModelKit::User::Faceling::dart, "dart"},
        {ModelKit::User::Faceling::darkSunglasses, "dark_sunglasses"},
        {ModelKit::User::Faceling::chicken, "chicken"},
        {ModelKit::User::Faceling::cookie, "cookie"},
        {ModelKit::User::Faceling::grapes, "grapes"},
        {ModelKit::User::Faceling::bear, "bear"},
        {ModelKit::User::Faceling::eggplant, "eggplant"},
        {ModelKit::User::Faceling::alien, "alien"},
        {ModelKit::User::Faceling::octopus, "octopus"},
        {ModelKit::User::Faceling::bread, "bread"},
        {ModelKit::User::Faceling::dog, "dog"},
        {ModelKit::User::Faceling::meatOnBone, "meat_on_bone"},
        {ModelKit::User::Faceling::pizza, "pizza"},
    });

namespace ModelKit {

// Every avatar, in the order of the raw-value table.
inline constexpr auto allFacelings = [] {
    // The braces give each slot a value before the loop runs. Under C++17 rules an array left
    // uninitialized could not be used in this lambda, which is evaluated at compile time.
    std::array<User::Faceling, User::facelingCount> cases{};
    const auto& entries = platform::json::rawValues<User::Faceling>.entries;
    // Stops the build when table and count disagree. With 61 rows and a count of 60 the last
    // avatar would be left out; with 59 rows the loop would read past the end.
    static_assert(entries.size() == User::facelingCount);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        // An entry pairs an enumerator with its text, and just the enumerator is kept.
        cases[index] = entries[index].first;
    }
    return cases;
}();

// The emoji text that the avatar shows.
std::string_view emoji(User::Faceling faceling);

} // namespace ModelKit
