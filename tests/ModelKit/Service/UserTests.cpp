/*
 * Checks how User and its nested types decode from JSON and encode back, along with the handle and
 * the emoji of each faceling. Keys follow three rules: "_id" is required, some optional keys fail
 * the whole user when their value can't be read, and others are lenient and just leave their field
 * empty. Encoding writes keys in a fixed order, omits empty optional fields and never includes the
 * token. The tests compare whole encoded texts, so a change in key order breaks them.
 */
#include "ModelKit/Service/User.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using ModelKit::Identifier;
using ModelKit::User;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// Uses the default coding context, in which dates are numbers. The test on date forms passes its
// own context instead.
std::shared_ptr<User> decodeUser(const std::string& text) {
    return decodeText<std::shared_ptr<User>>(text);
}

// A user object with one more member after "_id".
std::string userWith(const std::string& member) {
    return R"({"_id":"u1",)" + member + "}";
}

} // namespace

// Email is the exception among the optional keys: when absent it becomes an empty string rather
// than an empty optional, and so it is still written back.
TEST(User, OnlyAnIdentifierGivesAnEmptyEmailAndNothingElse) {
    auto user = decodeUser(R"({"_id":"u1"})");
    EXPECT_EQ(user->identifier, Identifier("u1"));
    EXPECT_EQ(user->email, "");
    EXPECT_FALSE(user->username || user->faceling || user->avatarURL || user->token || user->status ||
                 user->notificationSettings || user->singleSignOns || user->offers || user->currentSSOProvider);
    EXPECT_EQ(encodeToText(user), R"({"_id":"u1","email":""})");
}

// The input lists the keys in the order the encoder writes them, so the output is the same text
// without two members: the token, which is read but not written, and "unknownKey", which is
// ignored.
TEST(User, DecodesEveryFieldAndWritesThemBackInOrder) {
    const std::string input = R"({
        "_id":"u1","email":"a@b.c","username":"ann","fullName":"Ann B","bio":"hi","faceling":"jack_o_lantern",
        "avatar":"https://example.com/a.png","token":"secret-token","status":"verified","paymentPlan":"pro",
        "notificationLastReadTime":10,"notificationSettings":{"mutedProjects":["p1"],"mutedStyleguides":[]},
        "emailNotifications":true,"subscriptionStatus":"auto_cancelled","subscriptionCancelAtPeriodEnd":false,
        "subscriptionCancelAt":20,"sso":[{"provider":{"identifier":"okta","type":"saml"}}],"intercomHash":"ih",
        "privacyPreferences":{"trackingOptOut":{"value":true}},
        "offers":[{"group":"gb","segment":"large","validUntil":30}],"registeredAt":40,
        "currentSSOProvider":{"identifier":"okta","type":"saml"},"designTool":"adobeXD",
        "profession":"productManager","usedFreeTrial":true,"eligibleForTrial":false,"previouslyUsedPaidPlan":true,
        "unknownKey":1})";
    auto user = decodeUser(input);
    EXPECT_EQ(user->faceling, User::Faceling::jackOLantern);
    EXPECT_EQ(user->token, "secret-token");
    EXPECT_EQ(user->subscriptionStatus, User::SubscriptionStatus::autoCancelled);
    // The raw value is the short "gb", not the name of the case. The long form is rejected in the
    // test on unreadable keys.
    EXPECT_EQ(user->offers->front()->group, User::Offer::Group::growingBusiness);
    EXPECT_TRUE(user->privacyPreferences->trackingOptedOut);
    // The user has both an email and a username, and the username is the one used.
    EXPECT_EQ(user->handle(), "ann");
    EXPECT_EQ(encodeToText(user),
              R"({"_id":"u1","email":"a@b.c","username":"ann","fullName":"Ann B","bio":"hi",)"
              R"("faceling":"jack_o_lantern","avatar":"https://example.com/a.png","status":"verified",)"
              R"("paymentPlan":"pro","notificationLastReadTime":10,)"
              R"("notificationSettings":{"mutedProjects":["p1"],"mutedStyleguides":[]},"emailNotifications":true,)"
              R"("subscriptionStatus":"auto_cancelled","subscriptionCancelAtPeriodEnd":false,)"
              R"("subscriptionCancelAt":20,"sso":[{"provider":{"identifier":"okta","type":"saml"}}],)"
              R"("intercomHash":"ih","privacyPreferences":{"trackingOptOut":{"value":true}},)"
              R"("offers":[{"group":"gb","segment":"large","validUntil":30}],"registeredAt":40,)"
              R"("currentSSOProvider":{"identifier":"okta","type":"saml"},"designTool":"adobeXD",)"
              R"("profession":"productManager","usedFreeTrial":true,"eligibleForTrial":false,)"
              R"("previouslyUsedPaidPlan":true})");
}

// The first check proves that the token was really read. Without it, the search below would also
// succeed if decoding had dropped the token.
TEST(User, NeverWritesItsToken) {
    auto user = decodeUser(R"({"_id":"u1","token":"secret-token"})");
    ASSERT_EQ(user->token, "secret-token");
    // Searches for the value and not for the key, so writing the token under another name would
    // fail as well.
    EXPECT_EQ(encodeToText(user).find("secret-token"), std::string::npos);
}

// A user made with a local identifier is encoded without "_id", whereas an ordinary identifier is
// written first.
TEST(User, LeavesOutALocalIdentifier) {
    auto user = User::make(Identifier::local(), "a@b.c");
    user->username = "ann";
    EXPECT_EQ(encodeToText(user), R"({"email":"a@b.c","username":"ann"})");
}

// For these keys an unknown text, a wrong type or a null leaves the field empty and the rest of
// the user still decodes. "Verified" fails to match "verified" because of its capital. The sign-on
// list is all or nothing: the second entry lacks its provider, so the good first entry is dropped
// too.
TEST(User, LenientKeysLeaveTheFieldEmpty) {
    const char* members[] = {
        R"("status":"Verified")",
        R"("status":3)",
        R"("faceling":"Sunglasses")",
        R"("subscriptionStatus":"cancelled")",
        R"("designTool":null)",
        R"("profession":["developer"])",
        R"("sso":[{"provider":{"identifier":"okta","type":"saml"}},{"sessionDuration":5}])",
        R"("sso":{"provider":{"identifier":"okta","type":"saml"}})",
    };
    for (const auto* member : members) {
        auto user = decodeUser(userWith(member));
        // Each input sets one key, but all the lenient fields are checked each time, so a bad
        // value can't end up in another field either.
        EXPECT_FALSE(user->status || user->faceling || user->subscriptionStatus || user->primaryDesignTool ||
                     user->profession || user->singleSignOns)
            << member;
        // The unreadable value is not kept for writing: the output is that of a user with only an
        // identifier.
        EXPECT_EQ(encodeToText(user), R"({"_id":"u1","email":""})") << member;
    }
}

// The counterpart of the lenient keys: these may be missing, but a value that is present and wrong
// fails the whole user, even deep inside an object or list. Note the contrast between "sso", which
// is lenient, and "currentSSOProvider", which is not. Moving a key from one group to the other
// changes whether a user with such a value can be loaded at all.
TEST(User, OptionalKeysThatCannotBeReadFailTheUser) {
    const char* members[] = {
        R"("email":5)",
        R"("username":true)",
        R"("avatar":"")",
        R"("avatar":"not a url")",
        R"("registeredAt":"yesterday")",
        R"("emailNotifications":"yes")",
        R"("notificationSettings":{"mutedProjects":[1]})",
        R"("privacyPreferences":{})",
        R"("privacyPreferences":{"trackingOptOut":true})",
        R"("offers":[{"group":"enterprise","segment":"small","validUntil":1}])",
        R"("offers":[{"group":"growingBusiness","segment":"small","validUntil":1}])",
        R"("offers":[{"group":"free","segment":"huge","validUntil":1}])",
        R"("offers":[{"group":"free","segment":"small"}])",
        R"("currentSSOProvider":{"identifier":"okta"})",
    };
    for (const auto* member : members) {
        EXPECT_THROW(decodeUser(userWith(member)), DecodingError) << member;
    }
    // The identifier is the one required key, and null doesn't satisfy it.
    EXPECT_THROW(decodeUser(R"({"email":"a@b.c"})"), DecodingError);
    EXPECT_THROW(decodeUser(R"({"_id":null})"), DecodingError);
}

// Null is accepted even for keys that reject unreadable values. The email again falls back to an
// empty string.
TEST(User, NullsCountAsAbsent) {
    auto user = decodeUser(R"({"_id":"u1","email":null,"username":null,"avatar":null,"offers":null})");
    EXPECT_EQ(user->email, "");
    EXPECT_FALSE(user->username || user->avatarURL || user->offers);
}

// The email stands in only while no username is set. An empty username counts as set, so the
// handle is then empty and doesn't fall back.
TEST(User, HandlePrefersTheUsernameEvenWhenEmpty) {
    auto user = User::make(Identifier("u1"), "a@b.c");
    EXPECT_EQ(user->handle(), "a@b.c");
    user->username = "";
    EXPECT_EQ(user->handle(), "");
}

TEST(User, DatesFollowTheCodersTextForm) {
    platform::json::CodingContext context;
    context.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    auto user = decodeText<std::shared_ptr<User>>(R"({"_id":"u1","registeredAt":"2001-01-01T00:00:01.500Z"})", context);
    // The reference date is the start of 2001 in UTC, so one and a half seconds past it gives 1.5.
    // The value is exact in binary, which makes plain equality fine here.
    EXPECT_EQ(user->registrationDate->timeIntervalSinceReferenceDate(), 1.5);
    // Encoding needs the same context as decoding to give the text form back, with its three
    // digits of milliseconds.
    EXPECT_EQ(encodeToText(user, context), R"({"_id":"u1","email":"","registeredAt":"2001-01-01T00:00:01.500Z"})");
    // Without that context the same text is refused, so the strategy must be passed on every call
    // that needs it.
    EXPECT_THROW(decodeUser(R"({"_id":"u1","registeredAt":"2001-01-01T00:00:01.500Z"})"), DecodingError);
}

// Unlike the optional lists of User, these two are plain lists: missing and null both give an
// empty one.
TEST(UserNotificationSettings, AbsentOrNullListsAreEmpty) {
    struct Case {
        const char* input;
        std::size_t mutedProjects;
    };
    const Case cases[] = {{R"({})", 0}, {R"({"mutedProjects":null})", 0}, {R"({"mutedProjects":["MACOS-1","p"]})", 2}};
    for (const auto& c : cases) {
        auto settings = decodeText<std::shared_ptr<User::NotificationSettings>>(c.input);
        EXPECT_EQ(settings->mutedProjectIdentifiers.size(), c.mutedProjects) << c.input;
        EXPECT_TRUE(settings->mutedStyleguideIdentifiers.empty()) << c.input;
    }
    auto settings = decodeText<std::shared_ptr<User::NotificationSettings>>(R"({"mutedProjects":["MACOS-1"]})");
    // An empty list is written as [], so a key that was absent from the input appears in the
    // output.
    EXPECT_EQ(encodeToText(settings), R"({"mutedProjects":["MACOS-1"],"mutedStyleguides":[]})");
}

TEST(UserFaceling, EmojiTable) {
    struct Case {
        const char* rawValue;
        User::Faceling faceling;
        const char* emoji;
    };
    // A sample of cases whose raw texts take different forms: a plain word, words joined by
    // underscores, and "TV" in capitals.
    const Case cases[] = {
        {"sunglasses", User::Faceling::sunglasses, "\U0001F60E"},
        {"white_frowning_face", User::Faceling::whiteFrowningFace, "\u2639\uFE0F"},
        {"dark_sunglasses", User::Faceling::darkSunglasses, "\U0001F576"},
        {"TV", User::Faceling::TV, "\U0001F4FA"},
        {"jack_o_lantern", User::Faceling::jackOLantern, "\U0001F383"},
        {"pizza", User::Faceling::pizza, "\U0001F355"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::json::fromRawValue<User::Faceling>(std::string_view(c.rawValue)), c.faceling);
        EXPECT_EQ(ModelKit::emoji(c.faceling), c.emoji) << c.rawValue;
    }
    EXPECT_EQ(ModelKit::emoji(User::Faceling::whiteFrowningFace), "\xE2\x98\xB9\xEF\xB8\x8F");
    EXPECT_EQ(ModelKit::emoji(User::Faceling::darkSunglasses), "\xF0\x9F\x95\xB6");
}

// Fixes the size of the list and its first, last and one inner position, so an insertion or a move
// that shifts any of these is noticed.
TEST(UserFaceling, AllCasesInOrderWithDistinctEmoji) {
    EXPECT_EQ(ModelKit::allFacelings.size(), 60u);
    EXPECT_EQ(ModelKit::allFacelings.front(), User::Faceling::sunglasses);
    EXPECT_EQ(ModelKit::allFacelings[42], User::Faceling::TV);
    EXPECT_EQ(ModelKit::allFacelings.back(), User::Faceling::pizza);
    std::set<std::string_view> emoji;
    for (auto faceling : ModelKit::allFacelings) {
        emoji.insert(ModelKit::emoji(faceling));
    }
    // Two facelings sharing an emoji would make the set smaller than the list. The check after it
    // makes sure that no faceling is left with an empty text, which alone would still count as
    // distinct.
    EXPECT_EQ(emoji.size(), 60u);
    EXPECT_FALSE(emoji.contains(""));
}
